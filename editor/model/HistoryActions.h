#pragma once

// The history of bulk operations as the dialogs and lwtext use it: the record
// taken before an operation replaces data files, and a restore asked for and
// run the same way from the history dialog and from the command line.

#include "BulkHistory.h"

#include <QString>
#include <QStringList>

class Reporter;

// The history record of one bulk operation, taken before it writes and kept
// only when it changed a file:
//     BulkRecord record(reporter, folder, bulkop::kImport);
//     if (!record.Take(files)) return;   // reported; nothing may be written
//     ...the writes...
//     record.Close();                    // "変更はありません" when none changed
// A crash between Take and Close leaves the record: a real change is never
// without one.
class BulkRecord {
  public:
    BulkRecord(Reporter* reporter, QString folder, const char* operation);

    // Records `files` of the folder. With no file there is nothing to keep
    // (true). A record that cannot be taken is reported and the operation
    // must not go on (false).
    bool Take(const QStringList& files);
    // After the writes: drops the record when every recorded file is as it
    // was, otherwise prunes the history past its limit. `madeFiles`: the
    // operation made files it could not record beforehand (it changed
    // something). Returns whether the operation changed a file; false when
    // Take was not called. Says nothing: for an operation that failed and
    // said so.
    bool Finish(bool madeFiles = false);
    // Finish, then "変更はありません" through the reporter when nothing changed.
    bool Close(bool madeFiles = false);

    const QString& Id() const { return id_; }

  private:
    Reporter* reporter_;
    QString folder_;
    QString operation_;
    QString id_;
    bool taken_ = false;
};

// The operation's name as the history list shows it ("import" -> "Import...").
QString OperationLabel(const QString& operation);
// The time as the history list shows it: "2026-12-15 12:00:40".
QString OperationTimeText(const BulkOperation& operation);

// The confirmation before a restore.
QString RestoreQuestion(const BulkOperation& operation);

struct RestoreOutcome {
    RestoreResult result = RestoreResult::NoSuchOperation;
    bool asked = false;      // the question was put
    bool confirmed = false;  // and answered Yes
    bool unchanged = false;  // the files already were as recorded: nothing asked or done
    QString restoreId;       // the restore's own record, when it ran
};

// Asks through `reporter` (default No), then restores operation `id` of
// `folder`; a failure is reported. Nothing is touched unless answered Yes.
// When the files already are as the operation recorded them, nothing is asked
// and "変更はありません" is said instead.
RestoreOutcome RunRestore(Reporter* reporter, const QString& folder, const QString& id);

// The main dialog's status line after a restore.
QString RestoredStatusLine(const BulkOperation& operation);
