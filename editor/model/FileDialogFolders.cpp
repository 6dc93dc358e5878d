/*
 * Works out where the archive dialogs open, from the last folder, the last loaded archive and the
 * list of set-up archives kept in EditorState. The Remember functions write that state and the
 * Start functions read it, so a dialog reflects what was remembered before it opened. A save
 * proposal that names a set-up archive is cut back to a folder.
 */
#include "FileDialogFolders.h"

#include <QDir>
#include <QFileInfo>

QString CffOpenStart(const EditorState& state) {
    return state.LastCffFolder;
}

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// The same file: the same absolute path, or links that lead to one file.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Cleaned absolute paths are compared first because this also works for a file that does not
    // exist yet, such as a new save target.
    if (QDir::cleanPath(first.absoluteFilePath())
            .compare(QDir::cleanPath(second.absoluteFilePath()), kPathCase) == 0) {
        return true;
    }
    const QString canonical = first.canonicalFilePath();
    // canonicalFilePath is empty for a missing file; without the test two different missing files
    // would count as the same.
    return !canonical.isEmpty() && canonical.compare(second.canonicalFilePath(), kPathCase) == 0;
}

QString ProposedSavePath(const EditorState& state) {
    const QString name = QFileInfo(state.LastCffArchive).fileName();
    if (name.isEmpty()) {
        return state.LastCffFolder;
    }
    if (state.LastCffFolder.isEmpty()) {
        return state.LastCffArchive;
    }
    // Folder D:/out with last archive C:/game/a.cff proposes D:/out/a.cff.
    return QDir(state.LastCffFolder).filePath(name);
}

}  // namespace

QString CffSaveStart(const EditorState& state) {
    const QString proposed = ProposedSavePath(state);
    if (!IsSetupArchive(state, proposed)) {
        return proposed;
    }
    // One Yes in the file dialog would replace the untouched archive.
    return state.LastCffFolder.isEmpty() ? QFileInfo(proposed).absolutePath() : state.LastCffFolder;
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

void RememberSetupArchive(EditorState& state, const QString& archivePath) {
    if (archivePath.isEmpty()) {
        return;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(archivePath).absoluteFilePath());
    // Taking out the same file first avoids duplicates and moves a repeated archive to the front,
    // so the trimming below drops the one remembered longest ago.
    state.SetupArchives.removeIf([&](const QString& known) { return SameFile(known, absolute); });
    state.SetupArchives.prepend(absolute);
    while (state.SetupArchives.size() > EditorState::kMaxSetupArchives) {
        state.SetupArchives.removeLast();
    }
}

bool IsSetupArchive(const EditorState& state, const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    for (const QString& known : state.SetupArchives) {
        if (SameFile(known, path)) {
            return true;
        }
    }
    return false;
}

QString ReplaceSetupArchiveQuestion(const QString& path) {
    return QStringLiteral(
               "%1 は初期設定でオリジナルファイルを作ったゲームの cff ファイルです。\n"
               "置き換えると元に戻せません。このまま保存しますか？")
        .arg(QDir::toNativeSeparators(path));
}
