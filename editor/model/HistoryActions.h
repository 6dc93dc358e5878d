#pragma once

// The history of bulk operations as the dialogs and lwtext use it: the record
// taken before an operation replaces data files, and a restore asked for and
// run the same way from the history dialog and from the command line.

#include "BulkHistory.h"

#include <QString>
#include <QStringList>

class Reporter;

// Records `files` of `folder` before `operation` replaces them. With no file
// there is nothing to keep (true). A record that cannot be taken is reported
// to `reporter` and the operation must not go on (false).
bool RecordBeforeReplacing(Reporter* reporter, const QString& folder, const char* operation,
                           const QStringList& files);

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
    QString restoreId;       // the restore's own record, when it ran
};

// Asks through `reporter` (default No), then restores operation `id` of
// `folder`; a failure is reported. Nothing is touched unless answered Yes.
RestoreOutcome RunRestore(Reporter* reporter, const QString& folder, const QString& id);

// The main dialog's status line after a restore.
QString RestoredStatusLine(const BulkOperation& operation);
