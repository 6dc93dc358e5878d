#include "PackerProcess.h"

#include <QProcess>

bool RunPackerProcess(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        return false;
    }
    // The outcome is judged by the files the run leaves, not by its status.
    process.waitForFinished(-1);
    return true;
}
