#include "OriginalFiles.h"

#include "ArchiveSizeCheck.h"
#include "Editions.h"
#include "FileDialogFolders.h"
#include "KeepVersion.h"
#include "PackerBridge.h"
#include "Reporter.h"
#include "ScopedCurrentDirectory.h"
#include "WorkGuards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QStringList kDataFilePatterns{QStringLiteral("*.dat")};
const QStringList kOriginalFilePatterns{QStringLiteral("*.dat.org")};
constexpr char kOriginalSuffix[] = ".org";

int64_t FileSizeOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return kUnknownFileSize;
    }
    return file.size();
}

// Shows what the size check says; false when the user answered No.
bool AcceptSize(Reporter* reporter, SizeVerdict verdict) {
    const QString text = SizeVerdictText(verdict);
    if (SizeVerdictAsks(verdict)) {
        return reporter->Confirm(text, MessageIcon::Warning);
    }
    if (!text.isEmpty()) {
        reporter->Information(text);
    }
    return true;
}

QString TempFromWorkFolder() {
    return QStringLiteral("../") + QLatin1String(kTempFolderName);
}

// Data files left in the scratch folder by an earlier run (a failed move) would
// otherwise become originals of whichever edition is set up next.
void ClearScratchDataFiles(const QString& temp) {
    const QDir dir(temp);
    for (const QString& name : dir.entryList(kDataFilePatterns, QDir::Files)) {
        QFile::remove(dir.filePath(name));
    }
}

// Run in the work folder: every data file of the scratch folder becomes an
// original file of the edition, replacing one of the same name.
void MoveIntoPlace(const QString& edition) {
    ScopedCurrentDirectory inTemp(TempFromWorkFolder());
    if (!inTemp.Switched()) {
        return;
    }
    const QStringList names = QDir(QStringLiteral(".")).entryList(kDataFilePatterns, QDir::Files);
    for (const QString& name : names) {
        const QString target = QStringLiteral("../") + edition + QLatin1Char('/') + name +
                               QLatin1String(kOriginalSuffix);
        QFile::remove(target);
        QFile::rename(name, target);
    }
}

// Run in the program folder: unpack into "temp" from the edition's work folder.
void UnpackAndMove(Reporter* reporter, const QString& archive, const QString& edition) {
    // Missing folders are made here: without them the packer cannot start.
    QDir().mkpath(edition);
    QDir().mkpath(QLatin1String(kTempFolderName));
    ScopedCurrentDirectory inEdition(edition);
    bool ok = false;
    if (inEdition.Switched()) {
        ClearScratchDataFiles(TempFromWorkFolder());
        ok = UnpackCff(archive, TempFromWorkFolder());
    }
    if (ok) {
        MoveIntoPlace(edition);
    } else {
        reporter->Information(UnpackFailedMessage());
    }
}

// New originals turn the edition into the next game version; the work on the
// old one is copied first, so that a carry-over can read it. False: the copy
// failed and the originals must stay.
bool KeepPreviousVersion(Reporter* reporter, const QString& edition) {
    if (CountOriginalFiles(edition) == 0 || !CountEditionWork(edition).Any()) {
        return true;
    }
    const QString copy = KeepVersion(edition);
    if (copy.isEmpty()) {
        reporter->Error(KeepVersionFailedMessage());
        return false;
    }
    reporter->Information(KeptVersionMessage(copy));
    return true;
}

}  // namespace

QString KeptVersionMessage(const QString& copy) {
    return QStringLiteral(
               "原文を置き換える前に、今の作業を次のフォルダにコピーしました。\n%1\n"
               "「前バージョンから引き継ぐ...」で使えます。")
        .arg(QDir::toNativeSeparators(copy));
}

QString KeepVersionFailedMessage() {
    return QStringLiteral(
        "今の作業を versions フォルダにコピーできませんでした。\n"
        "原文は置き換えていません。");
}

int CountOriginalFiles(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) {
        return 0;
    }
    int count = 0;
    for (const QString& name : dir.entryList(kOriginalFilePatterns, QDir::Files)) {
        if (IsDataFileName(name)) {
            ++count;
        }
    }
    return count;
}

QString OriginalFileCountText(int count) {
    if (count == kCompleteOriginalFileCount) {
        return QStringLiteral("%1個のファイルを展開しました。").arg(count);
    }
    if (count >= 1 && count < kCompleteOriginalFileCount) {
        return QStringLiteral(
                   "%1個のファイルを展開しました。\nいくつか展開に失敗したかもしれません。")
            .arg(count);
    }
    if (count == 0) {
        return QStringLiteral("展開に失敗しました。");
    }
    return QString();
}

int CreateOriginalFiles(Reporter* reporter, FileChooser* chooser, const QString& edition,
                        std::optional<uint32_t> expectedSize) {
    QString path;
    {
        ScopedCurrentDirectory keep;
        path = chooser->ChooseOpenFileIn(CffFileFilters(), QLatin1String(kCffSuffix),
                                         CffOpenStart(TheEditorState()));
    }
    RememberCffFolder(TheEditorState(), path);
    if (path.isEmpty()) {
        return kSetupStopped;
    }
    if (!IsCffFile(path)) {
        reporter->Information(QStringLiteral("これは Runeveil 2 の cff ファイルではありません。"));
        return kSetupStopped;
    }
    if (!AcceptSize(reporter, CheckArchiveSize(FileSizeOf(path), expectedSize))) {
        return kSetupStopped;
    }
    // Original files already there are replaced only when the user says so.
    const int existing = CountOriginalFiles(edition);
    if (existing > 0 &&
        !reporter->ConfirmDefaultNo(SetupReplaceQuestion(existing), MessageIcon::Warning)) {
        return kSetupStopped;
    }
    if (!KeepPreviousVersion(reporter, edition)) {
        return kSetupStopped;
    }
    // Save cff must never offer to replace the game's untouched archive.
    RememberSetupArchive(TheEditorState(), path);
    // The unpack runs from the work folder, so a relative path must not move.
    UnpackAndMove(reporter, QFileInfo(path).absoluteFilePath(), edition);
    const int count = CountOriginalFiles(edition);
    const QString text = OriginalFileCountText(count);
    if (!text.isEmpty()) {
        reporter->Information(text);
    }
    return count;
}
