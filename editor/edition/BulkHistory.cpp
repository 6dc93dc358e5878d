/*
 * Saves copies of data files and their state files before an operation replaces them, and puts
 * them back on request. A record is built in a fixed order: new folder, lock, copies, manifest.
 * Listing accepts only folders whose manifest parses, so a half-written record is not offered for
 * restoring. Finding, pruning and numbering all start from that listing, which is read from the
 * disk anew each time; nothing is held in memory between calls. A caller either begins, writes its
 * files and finishes with the returned id, or records in one step. A restore records the current
 * files the same way before it touches them.
 */
#include "BulkHistory.h"

#include "HistoryFolder.h"
#include "PackerBridge.h"
#include "SafeFile.h"
#include "StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLockFile>

#include <algorithm>

namespace {
constexpr char kStampFormat[] = "yyyyMMdd-HHmmss";
// These keys are shared by SerializeManifest and the readers below. Every one of them is required
// in a version 2 manifest, so renaming one makes the records already on disk unreadable.
const QString kVersionKey = QStringLiteral("version");
const QString kSequenceKey = QStringLiteral("sequence");
const QString kOperationKey = QStringLiteral("operation");
const QString kTimeKey = QStringLiteral("time");
const QString kFilesKey = QStringLiteral("files");
const QString kNameKey = QStringLiteral("name");
const QString kExistedKey = QStringLiteral("existed");
const QString kStateKey = QStringLiteral("state");
// The largest whole number a JSON number holds exactly.
constexpr double kMaxSequence = 9007199254740992.0;

// A fresh folder name: the time stamp, then "-2", "-3", ... within one second.
QString NewOperationId(const QDir& history, const QString& operation, const QDateTime& now) {
    const QString stamp = now.toString(QLatin1String(kStampFormat));
    QString id = stamp + QLatin1Char(' ') + operation;
    // QDir::exists follows links, so a link whose target is gone looks absent; the extra link test
    // keeps its name from being picked. A second "import" within one second becomes "<stamp>-2
    // import", a third "<stamp>-3 import".
    for (int n = 2; history.exists(id) || IsLinkPath(history.filePath(id)); ++n) {
        id = QStringLiteral("%1-%2 %3").arg(stamp).arg(n).arg(operation);
    }
    return id;
}

// Checks the JSON types before converting, because toString and toBool would quietly turn a
// missing value into an empty name or false. `file` is written only once all three values have
// passed.
bool ReadFileEntry(const QJsonValue& value, BulkFile& file) {
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(kNameKey);
    const QJsonValue existed = object.value(kExistedKey);
    const QJsonValue state = object.value(kStateKey);
    if (!name.isString() || !existed.isBool() || !state.isBool() ||
        !IsHistoryFileName(name.toString())) {
        return false;
    }
    file.name = name.toString();
    file.existed = existed.toBool();
    // A state file counts only beside a data file that existed, the same rule CopyIntoRecord
    // follows when it writes the flag.
    file.hadState = state.toBool() && file.existed;
    return true;
}

// A version 2 manifest's sequence: a whole number from 1 on; 0 for version 1.
bool ReadSequence(const QJsonObject& root, int version, qint64& sequence) {
    // Zero sorts below every version 2 sequence, as those start at 1.
    if (version == kFirstManifestVersion) {
        sequence = 0;
        return true;
    }
    const QJsonValue value = root.value(kSequenceKey);
    const double number = value.toDouble(0);
    // The range is tested before the cast, since converting a double outside the range of qint64
    // is undefined. The last test refuses fractions: 2.5 casts to 2, and 2.0 differs from 2.5. A
    // value that is no number fails at isDouble.
    if (!value.isDouble() || number < 1 || number > kMaxSequence ||
        number != static_cast<double>(static_cast<qint64>(number))) {
        return false;
    }
    sequence = static_cast<qint64>(number);
    return true;
}

// Newest first: the higher sequence, then (version 1 records, or two writers
// that took the same number) the later time, then the greater id.
bool IsNewer(const BulkOperation& a, const BulkOperation& b) {
    // A record with sequence 7 comes before one with sequence 6 even if the clock was set back in
    // between. Ids are folder names within one folder and so differ, which gives std::sort a
    // strict order without ties.
    if (a.sequence != b.sequence) {
        return a.sequence > b.sequence;
    }
    return a.time != b.time ? a.time > b.time : a.id > b.id;
}

// The id comes from the folder's name and not from the manifest, so a renamed folder is known by
// its new name. False makes the caller pass the folder over.
bool ReadRecord(const QFileInfo& folder, BulkOperation& operation, Reporter* reporter) {
    const QString path = QDir(folder.filePath()).filePath(QLatin1String(kManifestFileName));
    if (IsLinkPath(path)) {
        ReportLinkLeftAlone(reporter, path);
        return false;
    }
    QFile manifest(path);
    if (!manifest.open(QIODevice::ReadOnly) || !ParseManifest(manifest.readAll(), operation)) {
        return false;
    }
    operation.id = folder.fileName();
    return true;
}

// Compares `id` with the listed folders instead of building a path from it, so an id such as ".."
// finds nothing. `found` stays as it was when false comes back.
bool FindOperation(const QString& workFolder, const QString& id, BulkOperation& found) {
    for (const BulkOperation& operation : ListBulkOperations(workFolder)) {
        if (operation.id == id) {
            found = operation;
            return true;
        }
    }
    return false;
}

// Removes the oldest operations past the limit, never `keepId`; folders
// without a manifest whose writer is gone (an operation that failed half-way)
// go as well.
void PruneHistory(const QString& workFolder, const QString& keepId, const QDateTime& now,
                  Reporter* reporter) {
    const QList<BulkOperation> operations = ListBulkOperations(workFolder);
    QStringList listed;
    QStringList keep{keepId};
    // The list is newest first, so indexes 0 to 19 are the ones to keep. `keepId` is in `keep`
    // from the start and survives even if it sorts after them.
    for (int i = 0; i < operations.size(); ++i) {
        listed.append(operations[i].id);
        if (i < kHistoryLimit) {
            keep.append(operations[i].id);
        }
    }
    for (const QFileInfo& folder : HistoryRecordFolders(workFolder, reporter)) {
        const QString name = folder.fileName();
        // The lock matters only for folders that were not listed; a listed one past the limit goes
        // regardless. A folder whose manifest does not parse counts as unlisted too.
        if (keep.contains(name) || (!listed.contains(name) && RecordWriterAtWork(folder, now))) {
            continue;
        }
        RemoveHistoryRecord(folder.filePath(), reporter);
    }
    SyncFolder(HistoryFolderOf(workFolder));
}

// A file that cannot be opened, or a link, counts as different, so doubt leads to keeping a record
// and not to dropping it. With `recorded` false, "same" means that the file is still absent. Sizes
// are compared first to spare reading files that cannot match.
bool SameAsSaved(const QString& current, bool recorded, const QString& copy) {
    if (IsLinkPath(current) || IsLinkPath(copy)) {
        return false;
    }
    if (!recorded) {
        return !QFileInfo::exists(current);
    }
    QFile now(current);
    QFile saved(copy);
    return now.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly) &&
           now.size() == saved.size() && now.readAll() == saved.readAll();
}

bool CopyFileBytes(const QString& from, const QString& to) {
    QFile source(from);
    return !IsLinkPath(from) && source.open(QIODevice::ReadOnly) &&
           SaveFileSafely(to, source.readAll());
}

// The state file is touched only after its data file was dealt with: a failed copy or removal of
// the data file returns at once. A file that is already absent counts as removed.
bool PutBack(const QDir& work, const QDir& saved, const BulkFile& file) {
    const QString target = work.filePath(file.name);
    const QString stateTarget = StateFilePathOf(target);
    if (!file.existed) {
        return (!QFile::exists(target) || QFile::remove(target)) &&
               (!QFile::exists(stateTarget) || QFile::remove(stateTarget));
    }
    if (!CopyFileBytes(saved.filePath(file.name), target)) {
        return false;
    }
    if (file.hadState) {
        return CopyFileBytes(StateFilePathOf(saved.filePath(file.name)), stateTarget);
    }
    // The data file had no state file when it was recorded, so one found now was added later and
    // would not belong to the text put back.
    return !QFile::exists(stateTarget) || QFile::remove(stateTarget);
}

// No link among the files a restore of `operation` reads or writes; each one
// found is reported.
bool NoLinksToRestore(const QDir& work, const QDir& saved, const BulkOperation& operation,
                      Reporter* reporter) {
    // Goes on after the first link so that each one is reported. It runs before a restore records
    // or writes anything, which is what lets a refusal leave the work folder untouched.
    bool none = true;
    for (const BulkFile& file : operation.files) {
        const QString paths[] = {
            work.filePath(file.name), StateFilePathOf(work.filePath(file.name)),
            saved.filePath(file.name), StateFilePathOf(saved.filePath(file.name))};
        for (const QString& path : paths) {
            if (IsLinkPath(path)) {
                ReportLinkLeftAlone(reporter, path);
                none = false;
            }
        }
    }
    return none;
}
}  // namespace

// Gives a restore the names to record first, so that taking the restore back covers every file it
// may replace or remove.
QStringList BulkOperation::FileNames() const {
    QStringList names;
    for (const BulkFile& file : files) {
        names.append(file.name);
    }
    return names;
}

// Both separators are refused on every platform, and the colon keeps out drive prefixes such as
// "C:a.dat". "../a.dat" already fails on its leading dot, "sub/a.dat" on the slash. The ".dat"
// test is case-sensitive.
bool IsHistoryFileName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && name.endsWith(QLatin1String(".dat")) &&
           IsDataFileName(name);
}

QString NothingChangedText() {
    return QStringLiteral("変更はありません");
}

// Writes the current version whatever the operation was read from, so `sequence` must be at least
// 1: ReadSequence refuses 0 in such a manifest. The id is left out because the folder's name
// carries it.
QByteArray SerializeManifest(const BulkOperation& operation) {
    QJsonArray files;
    for (const BulkFile& file : operation.files) {
        files.append(QJsonObject{
            {kNameKey, file.name}, {kExistedKey, file.existed}, {kStateKey, file.hadState}});
    }
    const QJsonObject root{{kVersionKey, kManifestVersion},
                           {kSequenceKey, static_cast<double>(operation.sequence)},
                           {kOperationKey, operation.operation},
                           {kTimeKey, operation.time.toString(Qt::ISODateWithMs)},
                           {kFilesKey, files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fills `operation` only after every check has passed, so a refused manifest leaves it unchanged.
// One bad file entry refuses the whole manifest, since a restore from part of the list would leave
// the files mixed.
bool ParseManifest(const QByteArray& bytes, BulkOperation& operation) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    // A missing version, or one that is not a whole number, becomes 0, which matches neither
    // accepted version.
    const int version = root.value(kVersionKey).toInt(0);
    const QDateTime time =
        QDateTime::fromString(root.value(kTimeKey).toString(), Qt::ISODateWithMs);
    qint64 sequence = 0;
    if ((version != kFirstManifestVersion && version != kManifestVersion) ||
        !ReadSequence(root, version, sequence) || !root.value(kOperationKey).isString() ||
        !time.isValid() || !root.value(kFilesKey).isArray()) {
        return false;
    }
    QList<BulkFile> files;
    for (const QJsonValue& value : root.value(kFilesKey).toArray()) {
        BulkFile file;
        if (!ReadFileEntry(value, file)) {
            return false;
        }
        files.append(file);
    }
    operation.operation = root.value(kOperationKey).toString();
    operation.time = time;
    operation.sequence = sequence;
    operation.files = files;
    return true;
}

namespace {
// Copies each file and its state file into the record's folder `saved`, each
// flushed to the disk; a link among them stops the record.
bool CopyIntoRecord(const QDir& work, const QDir& saved, const QStringList& files,
                    BulkOperation& record, Reporter* reporter) {
    for (const QString& name : files) {
        // The same test as in ParseManifest, so no manifest is written that could not be read
        // back. Copies made before a failure stay here; RecordOperation removes the whole folder.
        if (!IsHistoryFileName(name)) {
            return false;
        }
        const QString data = work.filePath(name);
        const QString state = StateFilePathOf(data);
        for (const QString& path : {data, state}) {
            if (IsLinkPath(path)) {
                ReportLinkLeftAlone(reporter, path);
                return false;
            }
        }
        // An absent file is still listed, with `existed` false and no copy: that entry tells a
        // restore to remove the file the operation will have made.
        BulkFile file{name, QFileInfo::exists(data), false};
        file.hadState = file.existed && QFileInfo::exists(state);
        if ((file.existed && !CopyFileSynced(data, saved.filePath(name))) ||
            (file.hadState && !CopyFileSynced(state, StateFilePathOf(saved.filePath(name))))) {
            return false;
        }
        record.files.append(file);
    }
    return true;
}

QString NewRecordFolder(const QString& workFolder, BulkOperation& record, const QDateTime& now,
                        Reporter* reporter) {
    const QString path = HistoryFolderOf(workFolder);
    // Tested before mkpath, or the record would be created wherever the link points.
    if (IsLinkPath(path)) {
        ReportLinkLeftAlone(reporter, path);
        return QString();
    }
    QDir history(path);
    // Must be read before mkpath creates the folder; the work folder is synced only when it gained
    // a new entry.
    const bool made = !history.exists();
    if (!history.mkpath(QStringLiteral("."))) {
        return QString();
    }
    if (made) {
        SyncFolder(workFolder);
    }
    record.id = NewOperationId(history, record.operation, now);
    // mkdir fails if the folder exists by now, so two writers that chose the same name cannot
    // share one folder: the later one gets an empty path and records nothing.
    if (!history.mkdir(record.id)) {
        return QString();
    }
    SyncFolder(path);
    return history.filePath(record.id);
}

// Records without dropping old operations; the copies are on the disk before
// the manifest that makes them count, and the folder's lock tells a pruner
// that the record is still being written.
QString RecordOperation(const QString& workFolder, const QString& operation,
                        const QStringList& files, const QDateTime& now, Reporter* reporter) {
    BulkOperation record;
    record.operation = operation;
    // A local time would be written without its offset; this form makes the ISO text end in one,
    // such as "+09:00", so it names the same moment in any time zone.
    record.time = now.toOffsetFromUtc(now.offsetFromUtc());
    const QList<BulkOperation> existing = ListBulkOperations(workFolder);
    // The first listed operation has the highest sequence. No records, or only version 1 ones with
    // 0, give 1; a newest of 7 gives 8.
    record.sequence = (existing.isEmpty() ? 0 : existing.first().sequence) + 1;
    const QString savedPath = NewRecordFolder(workFolder, record, now, reporter);
    if (savedPath.isEmpty()) {
        return QString();
    }
    const QDir saved(savedPath);
    QLockFile writing(saved.filePath(QLatin1String(kRecordLockName)));
    // With 0 the lock does not go stale through age, so a long copy is not taken for an abandoned
    // one.
    writing.setStaleLockTime(0);
    bool ok =
        writing.tryLock(0) && CopyIntoRecord(QDir(workFolder), saved, files, record, reporter);
    if (ok) {
        SyncFolder(savedPath);
        ok = SaveFileSafely(saved.filePath(QLatin1String(kManifestFileName)),
                            SerializeManifest(record));
    }
    // Released only after the manifest is written, so a finished record is never seen with neither
    // lock nor manifest. It also comes before the removal below, because Windows does not delete a
    // file that is held open.
    writing.unlock();
    if (!ok) {
        RemoveHistoryRecord(savedPath, reporter);
        return QString();
    }
    return record.id;
}
}  // namespace

// Leaves pruning to FinishBulkOperation, so an operation that turns out to change nothing does not
// cost an old record.
QString BeginBulkOperation(const QString& workFolder, const QString& operation,
                           const QStringList& files, const QDateTime& now, Reporter* reporter) {
    return RecordOperation(workFolder, operation, files, now, reporter);
}

// An id that is not found cannot be compared and is treated as a change: the history is pruned and
// true comes back. A record without files matches trivially and is dropped.
bool FinishBulkOperation(const QString& workFolder, const QString& id, const QDateTime& now,
                         Reporter* reporter) {
    BulkOperation operation;
    if (FindOperation(workFolder, id, operation) &&
        WorkFolderMatchesRecord(workFolder, operation)) {
        RemoveHistoryRecord(QDir(HistoryFolderOf(workFolder)).filePath(id), reporter);
        SyncFolder(HistoryFolderOf(workFolder));
        return false;
    }
    PruneHistory(workFolder, id, now, reporter);
    return true;
}

// Prunes before the caller has written its files, so the new record stays even if nothing changes
// afterwards.
QString RecordBulkOperation(const QString& workFolder, const QString& operation,
                            const QStringList& files, const QDateTime& now, Reporter* reporter) {
    const QString id = RecordOperation(workFolder, operation, files, now, reporter);
    if (!id.isEmpty()) {
        PruneHistory(workFolder, id, now, reporter);
    }
    return id;
}

// State files are compared as well, so a change to a mark or note alone counts as a difference.
bool WorkFolderMatchesRecord(const QString& workFolder, const BulkOperation& operation) {
    const QDir work(workFolder);
    const QDir saved(QDir(HistoryFolderOf(workFolder)).filePath(operation.id));
    for (const BulkFile& file : operation.files) {
        const QString data = work.filePath(file.name);
        const QString copy = saved.filePath(file.name);
        if (!SameAsSaved(data, file.existed, copy) ||
            !SameAsSaved(StateFilePathOf(data), file.hadState, StateFilePathOf(copy))) {
            return false;
        }
    }
    return true;
}

// Opens every manifest on each call. Internal lookups pass no reporter, so they do not report the
// same links again.
QList<BulkOperation> ListBulkOperations(const QString& workFolder, Reporter* reporter) {
    QList<BulkOperation> operations;
    for (const QFileInfo& folder : HistoryRecordFolders(workFolder, reporter)) {
        BulkOperation operation;
        if (ReadRecord(folder, operation, reporter)) {
            operations.append(operation);
        }
    }
    std::sort(operations.begin(), operations.end(), IsNewer);
    return operations;
}

RestoreResult RestoreBulkOperation(const QString& workFolder, const QString& id, QString* restoreId,
                                   const QDateTime& now, Reporter* reporter) {
    BulkOperation operation;
    if (!FindOperation(workFolder, id, operation)) {
        return RestoreResult::NoSuchOperation;
    }
    const QDir work(workFolder);
    const QDir saved(QDir(HistoryFolderOf(workFolder)).filePath(operation.id));
    if (!NoLinksToRestore(work, saved, operation, reporter)) {
        return RestoreResult::Failed;
    }
    if (WorkFolderMatchesRecord(workFolder, operation)) {
        return RestoreResult::Unchanged;
    }
    // Old operations are dropped only after the one put back was read: it may
    // be the oldest.
    const QString recorded = RecordOperation(workFolder, QLatin1String(bulkop::kRestore),
                                             operation.FileNames(), now, reporter);
    if (recorded.isEmpty()) {
        return RestoreResult::Failed;
    }
    if (restoreId != nullptr) {
        *restoreId = recorded;
    }
    bool ok = true;
    for (const BulkFile& file : operation.files) {
        // PutBack stands before `ok` so that the remaining files are still put back after one has
        // failed; the other way round, && would skip them.
        ok = PutBack(work, saved, file) && ok;
    }
    // Runs after a failure too: if some files were changed, the restore's own record stays and the
    // partial restore can be taken back. With 20 records and the oldest put back, the restore
    // makes 21 and this call drops that oldest one, whose copies have been read by then.
    FinishBulkOperation(workFolder, recorded, now, reporter);
    return ok ? RestoreResult::Restored : RestoreResult::Failed;
}
