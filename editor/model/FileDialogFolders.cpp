#include "FileDialogFolders.h"

#include <QDir>
#include <QFileInfo>

QString CffOpenStart(const EditorState& state) {
    return state.LastCffFolder;
}

QString CffSaveStart(const EditorState& state) {
    const QString name = QFileInfo(state.LastCffArchive).fileName();
    if (name.isEmpty()) {
        return state.LastCffFolder;
    }
    if (state.LastCffFolder.isEmpty()) {
        return state.LastCffArchive;
    }
    return QDir(state.LastCffFolder).filePath(name);
}

void RememberCffFolder(EditorState& state, const QString& chosenPath) {
    if (!chosenPath.isEmpty()) {
        state.LastCffFolder = QFileInfo(chosenPath).absolutePath();
    }
}

void RememberLoadedCff(EditorState& state, const QString& loadedPath) {
    if (!loadedPath.isEmpty()) {
        state.LastCffArchive = QFileInfo(loadedPath).absoluteFilePath();
        RememberCffFolder(state, loadedPath);
    }
}
