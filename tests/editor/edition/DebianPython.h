#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Runs Debian's own Python (the one with python3-levenshtein and
// translate-toolkit); the Python first on PATH may lack them.
namespace debianpython {

inline constexpr char kPython[] = "/usr/bin/python3";
inline constexpr int kTimeoutMs = 60000;

// Why the tools a test needs are missing; empty when they are there.
inline QString MissingModule(const QString& module) {
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        return QStringLiteral("%1 is not installed").arg(QLatin1String(kPython));
    }
    QProcess probe;
    probe.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), "import " + module});
    if (!probe.waitForFinished(kTimeoutMs) || probe.exitCode() != 0) {
        return QStringLiteral("Python module %1 is missing (Debian package)").arg(module);
    }
    return QString();
}

// The script's stdout, or nothing when it failed (its stderr goes to `error`).
inline std::optional<QByteArray> Run(const QString& script, const QStringList& args,
                                     const QByteArray& input, QString* error) {
    QProcess python;
    python.start(QString::fromLatin1(kPython), QStringList{QStringLiteral("-c"), script} + args);
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(kTimeoutMs) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

}  // namespace debianpython
