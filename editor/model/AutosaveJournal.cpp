/*
 * Keeps unsaved work recoverable. Each change replaces a single pending table, and one pool thread
 * turns the newest into bytes and saves them beside the data file. When the file is opened again,
 * the journal is judged by time, entry count and texts, and it can be moved aside under a stamped
 * name.
 */
#include "AutosaveJournal.h"

#include "DataFile.h"
#include "SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
// One write at a time keeps the journal's bytes in the order of the changes.
constexpr int kWriterThreads = 1;
}  // namespace

QString JournalPathOf(const QString& dataFile) {
    return dataFile + QLatin1String(kJournalSuffix);
}

QString AsideNameOf(const QString& path, const QDateTime& now) {
    const QString stem = path + u'.' + now.toString(QLatin1String(kAsideStampFormat));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name); ++n) {
        name = stem + QStringLiteral("-%1").arg(n);
    }
    return name;
}

std::optional<JournalFound> FindNewerJournal(const QString& dataFile, const TextTable& current) {
    const QFileInfo journal(JournalPathOf(dataFile));
    const QFileInfo data(dataFile);
    // Equal times count as not newer. Without a data file there is nothing to compare, so the
    // journal goes on to the next checks.
    if (!journal.exists() || (data.exists() && journal.lastModified() <= data.lastModified())) {
        return std::nullopt;
    }
    QFile file(journal.filePath());
    JournalFound found;
    // The equal counts also keep At(i) within both tables in the loop below.
    if (!file.open(QIODevice::ReadOnly) || ReadTextTable(nullptr, file, found.table) == 0 ||
        found.table.Count() != current.Count()) {
        return std::nullopt;
    }
    for (int i = 0; i < current.Count(); ++i) {
        found.changes += found.table.At(i).Text != current.At(i).Text ? 1 : 0;
    }
    if (found.changes == 0) {
        return std::nullopt;
    }
    return found;
}

QString SetJournalAside(const QString& dataFile, const QDateTime& now) {
    const QString journal = JournalPathOf(dataFile);
    if (!QFileInfo::exists(journal)) {
        return QString();
    }
    const QString aside = AsideNameOf(journal, now);
    // QFile::rename does not overwrite, so a name taken since the check makes the move fail and
    // the journal stays.
    return QFile::rename(journal, aside) ? aside : QString();
}

AutosaveJournal::AutosaveJournal(const QString& dataFile)
    : path_(JournalPathOf(QFileInfo(dataFile).absoluteFilePath())) {
    pool_.setMaxThreadCount(kWriterThreads);
}

AutosaveJournal::~AutosaveJournal() {
    // Queued tasks use this object, and pending_ and mutex_ are destroyed before pool_, so the
    // pool must be idle before any member goes.
    pool_.waitForDone();
}

QByteArray AutosaveJournal::BytesOf(const TextTable& table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (WriteTextTable(buffer, table) != 1) {
        return QByteArray();
    }
    return bytes;
}

void AutosaveJournal::Write(const TextTable& table) {
    QMutexLocker lock(&mutex_);
    // Read before the assignment: a task that has not yet taken its table will pick up the new
    // one. If B and then C arrive while A is written, B starts a task, C replaces B, and that task
    // writes C.
    const bool queued = pending_.has_value();
    // The copy shares the texts with the dialog's table until either changes.
    pending_ = table;
    if (!queued) {
        pool_.start([this] { WriteLatest(); });
    }
}

void AutosaveJournal::WriteLatest() {
    TextTable table;
    {
        // The lock covers only the taking of the table, so Write never waits for the disk. The
        // reset makes the next Write start a new task.
        QMutexLocker lock(&mutex_);
        if (!pending_) {
            return;
        }
        table = std::move(*pending_);
        pending_.reset();
    }
    const QByteArray bytes = BytesOf(table);
    // Empty bytes mean the table could not be laid out; the journal already on disk is then left
    // alone.
    const bool ok = !bytes.isEmpty() && SaveFileSafely(path_, bytes);
    bool changed = false;
    {
        QMutexLocker lock(&mutex_);
        changed = lastOk_ != ok;
        lastOk_ = ok;
    }
    // Told on a change only: a failing disk must not bring a message per keystroke.
    if (changed && onResult_) {
        // Runs with the mutex released, so the handler may call LastWriteOk. Waiting for the
        // writes from here would block forever, as this task is one of them.
        onResult_(ok);
    }
}

void AutosaveJournal::WaitForWrites() {
    pool_.waitForDone();
}

bool AutosaveJournal::Remove() {
    // A write still queued could otherwise bring the file back after its removal.
    WaitForWrites();
    return !QFileInfo::exists(path_) || QFile::remove(path_);
}

bool AutosaveJournal::LastWriteOk() {
    QMutexLocker lock(&mutex_);
    return lastOk_;
}

void AutosaveJournal::SetResultHandler(std::function<void(bool ok)> handler) {
    // The writer reads the handler without the mutex, so it is replaced only while no task runs.
    pool_.waitForDone();
    onResult_ = std::move(handler);
}

QString JournalWriteFailedText(const QString& journal) {
    return QStringLiteral(
               "自動保存ファイル %1 に書き込めませんでした。\n"
               "異常終了すると、保存していない変更は戻せません。")
        .arg(journal);
}

QString JournalFailingStatusText() {
    return QStringLiteral("自動保存できません");
}

QString JournalRestoreQuestion(int changes, const QString& dataFile) {
    return QStringLiteral("前回の編集中の変更（%1件）を復元しますか？\n%2")
        .arg(changes)
        .arg(dataFile);
}
