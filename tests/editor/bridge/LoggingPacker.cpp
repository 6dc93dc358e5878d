#include "LoggingPacker.h"

#include <QFile>

#include "PackerBridge.h"

namespace {

// Every field is a key and a value, each ended by a zero byte, so that spaces,
// quotes and line breaks in an argument survive; "end" closes one start.
constexpr char kProgramKey[] = "program";
constexpr char kFolderKey[] = "cwd";
constexpr char kArgumentKey[] = "arg";
constexpr char kEndKey[] = "end";

}  // namespace

QByteArray ShellWord(const QString& text) {
    QByteArray word = QFile::encodeName(text);
    word.replace('\'', "'\\''");
    return '\'' + word + '\'';
}

bool InstallLoggingPacker(const QString& programFolder, const QString& logPath,
                          const QByteArray& then) {
    const QByteArray script =
        "#!/bin/sh\n{\n"
        "  printf 'program\\0%s\\0' \"$0\"\n"
        "  printf 'cwd\\0%s\\0' \"$(pwd -P)\"\n"
        "  for a; do printf 'arg\\0%s\\0' \"$a\"; done\n"
        "  printf 'end\\0'\n"
        "} >> " +
        ShellWord(logPath) + "\n" + then + "\n";
    const QString path = programFolder + QLatin1Char('/') + QLatin1String(kPackerFileName);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        return false;
    }
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
}

QList<PackerCall> ReadPackerCalls(const QString& logPath) {
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> fields = file.readAll().split('\0');
    // The log ends in a zero byte, which leaves one empty field after it.
    fields.removeLast();
    QList<PackerCall> calls;
    PackerCall call;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QByteArray& key = fields[i];
        if (key == kEndKey) {
            calls.append(call);
            call = PackerCall();
            continue;
        }
        const QString value = ++i < fields.size() ? QFile::decodeName(fields[i]) : QString();
        if (key == kProgramKey) {
            call.program = value;
        } else if (key == kFolderKey) {
            call.workingDirectory = value;
        } else if (key == kArgumentKey) {
            call.arguments.append(value);
        }
    }
    return calls;
}
