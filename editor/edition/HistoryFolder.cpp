/*
 * Resolves, lists, removes and probes the folders that hold history records. HistoryRecordFolders
 * returns real directories, leaving out and reporting links. RemoveHistoryRecord and
 * RecordWriterAtWork then work on such a folder; they test what lies inside it for links, not the
 * folder itself, so the path they get must already be known as a real one.
 */
#include "HistoryFolder.h"

#include "BulkHistory.h"
#include "Reporter.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace {
// A record folder without a manifest and without a writer's lock is taken for
// abandoned once it is this old: its writer makes the lock right after the folder.
constexpr qint64 kAbandonedAfterSecs = 3600;
}  // namespace

QString HistoryFolderOf(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(kHistoryFolderName));
}

bool IsLinkPath(const QString& path) {
    return IsFileSystemLink(QFileInfo(path));
}

void ReportLinkLeftAlone(Reporter* reporter, const QString& path) {
    if (reporter != nullptr) {
        reporter->Notice(QStringLiteral("%1 はリンクのため、履歴では扱わずにそのままにしました。"
                                        "リンク先には触れていません。")
                             .arg(QDir::toNativeSeparators(path)));
    }
}

QFileInfoList HistoryRecordFolders(const QString& workFolder, Reporter* reporter) {
    const QString path = HistoryFolderOf(workFolder);
    const QFileInfo history(path);
    if (IsFileSystemLink(history)) {
        ReportLinkLeftAlone(reporter, path);
        return {};
    }
    QFileInfoList folders;
    if (!history.isDir()) {
        return folders;
    }
    // Hidden and System entries are asked for too, so that a record or link carrying those
    // attributes is not missed.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(path).entryInfoList(all, QDir::Name)) {
        if (IsFileSystemLink(entry)) {
            ReportLinkLeftAlone(reporter, entry.filePath());
        } else if (entry.isDir()) {
            folders.append(entry);
        }
    }
    return folders;
}

void RemoveHistoryRecord(const QString& path, Reporter* reporter) {
    const QDir folder(path);
    const QString manifest = folder.filePath(QLatin1String(kManifestFileName));
    // A linked manifest is still there when the loop below runs, which then reports it and keeps
    // the folder.
    if (!IsLinkPath(manifest)) {
        QFile::remove(manifest);
    }
    bool whole = true;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : folder.entryInfoList(all)) {
        if (IsFileSystemLink(entry)) {
            ReportLinkLeftAlone(reporter, entry.filePath());
            whole = false;
        } else if (entry.isDir() || !QFile::remove(entry.filePath())) {
            whole = false;
        }
    }
    if (whole) {
        // rmdir takes an empty folder alone, so a file added since the listing keeps the record's
        // folder in place.
        QDir().rmdir(path);
    }
}

bool RecordWriterAtWork(const QFileInfo& folder, const QDateTime& now) {
    const QString path = QDir(folder.filePath()).filePath(QLatin1String(kRecordLockName));
    const QFileInfo lockInfo(path);
    if (IsFileSystemLink(lockInfo)) {
        return false;
    }
    if (!lockInfo.exists()) {
        // A change 3599 seconds before `now` counts as a writer at work, one 3600 seconds before
        // does not.
        return folder.lastModified().secsTo(now) < kAbandonedAfterSecs;
    }
    QLockFile lock(path);
    lock.setStaleLockTime(0);  // held by a running process: never stale, however long it takes
    // One attempt without waiting; failing for a reason other than a held lock also counts as a
    // writer at work.
    if (!lock.tryLock(0)) {
        return true;
    }
    lock.unlock();
    return false;
}
