/*
 * Switches the process to a folder at start-up and adds that folder to the end of its PATH.
 */
#include "ProgramFolder.h"

#include "EditorState.h"

#include <QDir>

QString ExtendedSearchPath(const QByteArray& oldPath, bool wasSet, const QString& folder) {
    const QString separator(QDir::listSeparator());
    if (!wasSet) {
        return separator + folder;
    }
    return QString::fromLocal8Bit(oldPath) + separator + folder;
}

void EnterProgramFolder(const QString& programFolder) {
    QDir::setCurrent(programFolder);
    StartDirectory() = QDir::currentPath();
    // qgetenv returns an empty array for an unset PATH as well as an empty one, so this is asked
    // separately.
    const bool wasSet = qEnvironmentVariableIsSet("PATH");
    const QString path =
        ExtendedSearchPath(qgetenv("PATH"), wasSet, QDir::toNativeSeparators(StartDirectory()));
    qputenv("PATH", path.toLocal8Bit());
}
