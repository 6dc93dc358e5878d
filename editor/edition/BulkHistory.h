#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The history of bulk operations: before an operation replaces data files of a
// work folder (Load cff, Import, PO Import, replace, carry-over, a restore, wrap,
// unify, a folder merge, a review or CSV import), the files it will replace and
// their state files are copied into
// <work folder>/.history/<yyyyMMdd-HHmmss> <operation>/ with a manifest.json,
// so the whole operation can be taken back in one step. The newest 20 are kept.
// Records are ordered by a sequence number in their manifests, never by the
// clock; manifests of version 1 (no sequence) count as older than any
// sequenced one and among themselves by their time. The history never follows
// a symbolic link or a junction: one found there is reported and left alone.

class Reporter;

inline constexpr char kHistoryFolderName[] = ".history";
inline constexpr char kManifestFileName[] = "manifest.json";
// Held inside a record's folder while it is written: a folder without a
// manifest whose lock is held belongs to a writer still at work.
inline constexpr char kRecordLockName[] = "writing.lock";
inline constexpr int kHistoryLimit = 20;
inline constexpr int kManifestVersion = 2;
inline constexpr int kFirstManifestVersion = 1;  // no sequence, a time without offset

// The operations' names as the manifests and the history list give them.
namespace bulkop {
inline constexpr char kLoadCff[] = "load-cff";
inline constexpr char kImport[] = "import";
inline constexpr char kPoImport[] = "po-import";
inline constexpr char kReplace[] = "replace";
inline constexpr char kCarryOver[] = "carry-over";
inline constexpr char kRestore[] = "restore";
inline constexpr char kWrap[] = "wrap";
inline constexpr char kUnify[] = "unify";
inline constexpr char kMerge[] = "merge";
inline constexpr char kReviewImport[] = "review-import";
inline constexpr char kCsvImport[] = "csv-import";
}  // namespace bulkop

// One data file as it was before the operation.
struct BulkFile {
    QString name;           // a data file name, no folder
    bool existed = false;   // false: the operation made it; a restore removes it
    bool hadState = false;  // its state file was there and is copied too

    bool operator==(const BulkFile&) const = default;
};

struct BulkOperation {
    QString id;           // the folder's name under .history
    QDateTime time;       // for display; with its UTC offset since version 2
    qint64 sequence = 0;  // the order of the records; 0 in a version 1 manifest
    QString operation;
    QList<BulkFile> files;

    QStringList FileNames() const;
};

// A name a manifest may hold: a plain data file name with no folder part, so a
// restore never writes outside the work folder whatever a manifest says.
bool IsHistoryFileName(const QString& name);

QByteArray SerializeManifest(const BulkOperation& operation);
// Refuses (false) anything but a version 1 or 2 manifest whose every file
// name passes IsHistoryFileName. `operation.id` is left as it was.
bool ParseManifest(const QByteArray& bytes, BulkOperation& operation);

// "変更はありません": what an operation that changed no file says.
QString NothingChangedText();

// Copies `files` (data file names in `workFolder`; absent ones are noted as
// such) and their state files into a new history folder, each flushed to the
// disk, and writes its manifest last. Returns the new operation's id, or an
// empty string when anything failed (a link among the files or in place of
// .history is reported to `reporter`): then nothing is recorded and the
// caller must not replace the files. Nothing is pruned yet.
QString BeginBulkOperation(const QString& workFolder, const QString& operation,
                           const QStringList& files,
                           const QDateTime& now = QDateTime::currentDateTime(),
                           Reporter* reporter = nullptr);

// After the operation begun as `id` wrote its files: when every recorded file
// is still byte for byte as recorded, the record is dropped and false comes
// back (the operation changed nothing); otherwise the oldest operations past
// kHistoryLimit are pruned, never `id`, and true comes back.
bool FinishBulkOperation(const QString& workFolder, const QString& id,
                         const QDateTime& now = QDateTime::currentDateTime(),
                         Reporter* reporter = nullptr);

// Begins an operation and prunes at once (never the new record): for callers
// that do not look whether their operation changed anything.
QString RecordBulkOperation(const QString& workFolder, const QString& operation,
                            const QStringList& files,
                            const QDateTime& now = QDateTime::currentDateTime(),
                            Reporter* reporter = nullptr);

// Whether the work folder's files are byte for byte what `operation` recorded
// of them (a restore of it would change nothing).
bool WorkFolderMatchesRecord(const QString& workFolder, const BulkOperation& operation);

// The recorded operations of `workFolder`, newest first. Folders without a
// readable manifest are passed over, and so are links (reported to
// `reporter`, when given).
QList<BulkOperation> ListBulkOperations(const QString& workFolder, Reporter* reporter = nullptr);

// Unchanged: the files already are as the operation recorded them; nothing was
// written or recorded.
enum class RestoreResult { Restored, NoSuchOperation, Failed, Unchanged };

// Puts the files of operation `id` back as they were before it: each data file
// and state file copied back, files the operation made and state files it
// added removed. The restore is recorded as an operation of its own first, so
// it can be taken back too; its id goes to `restoreId`. A link among the
// record's files or the work folder's targets refuses the whole restore
// (Failed, reported, nothing touched).
RestoreResult RestoreBulkOperation(const QString& workFolder, const QString& id,
                                   QString* restoreId = nullptr,
                                   const QDateTime& now = QDateTime::currentDateTime(),
                                   Reporter* reporter = nullptr);
