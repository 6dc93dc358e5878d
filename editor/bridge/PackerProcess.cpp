#include "PackerProcess.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool RunPackerProcess(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // The packer is a console program: the user must not see its window.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#endif
    process.start();
    if (!process.waitForStarted(-1)) {
        return false;
    }
    // The outcome is judged by the files the run leaves, not by its status.
    process.waitForFinished(-1);
    return true;
}
