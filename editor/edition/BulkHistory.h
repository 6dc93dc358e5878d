#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The history of bulk operations: before an operation replaces data files of a
// work folder (Load cff, Import, PO Import, replace, carry-over, a restore),
// the files it will replace and their state files are copied into
// <work folder>/.history/<yyyyMMdd-HHmmss> <operation>/ with a manifest.json,
// so the whole operation can be taken back in one step. The newest 20 are kept.

inline constexpr char kHistoryFolderName[] = ".history";
inline constexpr char kManifestFileName[] = "manifest.json";
inline constexpr int kHistoryLimit = 20;
inline constexpr int kManifestVersion = 1;

// The operations' names as the manifests and the history list give them.
namespace bulkop {
inline constexpr char kLoadCff[] = "load-cff";
inline constexpr char kImport[] = "import";
inline constexpr char kPoImport[] = "po-import";
inline constexpr char kReplace[] = "replace";
inline constexpr char kCarryOver[] = "carry-over";
inline constexpr char kRestore[] = "restore";
}  // namespace bulkop

// One data file as it was before the operation.
struct BulkFile {
    QString name;           // a data file name, no folder
    bool existed = false;   // false: the operation made it; a restore removes it
    bool hadState = false;  // its state file was there and is copied too

    bool operator==(const BulkFile&) const = default;
};

struct BulkOperation {
    QString id;  // the folder's name under .history
    QDateTime time;
    QString operation;
    QList<BulkFile> files;

    QStringList FileNames() const;
};

// A name a manifest may hold: a plain data file name with no folder part, so a
// restore never writes outside the work folder whatever a manifest says.
bool IsHistoryFileName(const QString& name);

QByteArray SerializeManifest(const BulkOperation& operation);
// Refuses (false) anything but a version 1 manifest whose every file name
// passes IsHistoryFileName. `operation.id` is left as it was.
bool ParseManifest(const QByteArray& bytes, BulkOperation& operation);

// Copies `files` (data file names in `workFolder`; absent ones are noted as
// such) and their state files into a new history folder, writes its manifest
// last and drops the oldest operations past kHistoryLimit. Returns the new
// operation's id, or an empty string when anything failed: then nothing is
// recorded and the caller must not replace the files.
QString RecordBulkOperation(const QString& workFolder, const QString& operation,
                            const QStringList& files,
                            const QDateTime& now = QDateTime::currentDateTime());

// The recorded operations of `workFolder`, newest first. Folders without a
// readable manifest are passed over.
QList<BulkOperation> ListBulkOperations(const QString& workFolder);

enum class RestoreResult { Restored, NoSuchOperation, Failed };

// Puts the files of operation `id` back as they were before it: each data file
// and state file copied back, files the operation made and state files it
// added removed. The restore is recorded as an operation of its own first, so
// it can be taken back too; its id goes to `restoreId`.
RestoreResult RestoreBulkOperation(const QString& workFolder, const QString& id,
                                   QString* restoreId = nullptr,
                                   const QDateTime& now = QDateTime::currentDateTime());
