#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One start of a logging stand-in packer: the path it was started by, the
// folder it ran in (links resolved) and its arguments.
struct PackerCall {
    QString program;
    QString workingDirectory;
    QStringList arguments;
};

// Writes a stand-in packer under the packer's file name into `programFolder`.
// Each start appends one record to `logPath` (an absolute path), then runs the
// shell commands `then`, for example an exec of the real packer. Several
// stand-ins may share one log: the program path tells which one ran.
// False when the script cannot be written or made executable.
bool InstallLoggingPacker(const QString& programFolder, const QString& logPath,
                          const QByteArray& then = QByteArray());

// The records of `logPath`, oldest first; none when there is no log.
QList<PackerCall> ReadPackerCalls(const QString& logPath);

// A shell word that stands for `text` unchanged, quotes and all.
QByteArray ShellWord(const QString& text);
