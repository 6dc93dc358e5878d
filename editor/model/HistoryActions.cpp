/*
 * Wraps bulk changes to a work folder in history records and runs the restore of an earlier
 * record. A BulkRecord is taken before files are written and finished or closed afterwards, and it
 * carries the record's id between these calls. RunRestore looks up the record, stops if the folder
 * already matches it, asks, restores and reports, and its RestoreOutcome says how far it got.
 */
#include "HistoryActions.h"

#include "Reporter.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

struct OperationName {
    const char* operation;
    const char* label;
};

// An operation without a row here is shown by its stored name, which OperationLabel falls back to.
constexpr OperationName kOperationNames[] = {
    {bulkop::kLoadCff, "Load cff"},         {bulkop::kImport, "Import..."},
    {bulkop::kPoImport, "PO Import..."},    {bulkop::kReplace, "検索と置換"},
    {bulkop::kCarryOver, "引き継ぎ"},       {bulkop::kRestore, "元に戻す"},
    {bulkop::kWrap, "改行を整える"},        {bulkop::kUnify, "表記の統一"},
    {bulkop::kMerge, "作業フォルダの統合"}, {bulkop::kReviewImport, "レビュー結果の取り込み"},
    {bulkop::kCsvImport, "CSV Import..."},
};

constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QString HistoryFailedText() {
    return QStringLiteral(
        "作業フォルダの .history に元に戻すための控えを保存できませんでした。\n"
        "ファイルは変更していません。");
}

}  // namespace

BulkRecord::BulkRecord(Reporter* reporter, QString folder, const char* operation)
    : reporter_(reporter), folder_(std::move(folder)), operation_(QLatin1String(operation)) {}

// Call this before writing and go on only when it returns true: false means the copies for undoing
// could not be saved. An empty file list begins no record and succeeds.
bool BulkRecord::Take(const QStringList& files) {
    taken_ = true;
    if (files.isEmpty()) {
        return true;
    }
    id_ = BeginBulkOperation(folder_, operation_, files, QDateTime::currentDateTime(), reporter_);
    if (!id_.isEmpty()) {
        return true;
    }
    if (reporter_ != nullptr) {
        reporter_->Error(HistoryFailedText());
    }
    return false;
}

// Tells whether the operation changed anything: the record found changed files, or the caller made
// new ones. Without an earlier Take the answer is false, whatever `madeFiles` says.
bool BulkRecord::Finish(bool madeFiles) {
    if (!taken_) {
        return false;
    }
    // Cleared at once, so a second Finish or Close neither finishes the record again nor reports a
    // change.
    taken_ = false;
    // With no record to compare, the caller's word about new files is the whole answer.
    if (id_.isEmpty()) {
        return madeFiles;
    }
    // A record whose files are all as they were goes, though the operation
    // made other files: they are not in it, so it could not take them back.
    return FinishBulkOperation(folder_, id_, QDateTime::currentDateTime(), reporter_) || madeFiles;
}

bool BulkRecord::Close(bool madeFiles) {
    // Finish clears taken_, so it is read beforehand; read afterwards, it would be false and the
    // message below would not appear.
    const bool ran = taken_;
    const bool changed = Finish(madeFiles);
    if (ran && !changed && reporter_ != nullptr) {
        reporter_->Information(NothingChangedText());
    }
    return changed;
}

QString OperationLabel(const QString& operation) {
    const auto* found = std::find_if(
        std::begin(kOperationNames), std::end(kOperationNames),
        [&operation](const OperationName& n) { return operation == QLatin1String(n.operation); });
    return found != std::end(kOperationNames) ? QString::fromUtf8(found->label) : operation;
}

QString OperationTimeText(const BulkOperation& operation) {
    // Shown in this machine's zone, whatever zone the record was made in.
    return operation.time.toLocalTime().toString(QLatin1String(kTimeFormat));
}

QString RestoreQuestion(const BulkOperation& operation) {
    return QStringLiteral(
               "%1 の「%2」の前の状態に %3個のファイルを戻します。\n"
               "今の状態も履歴に残るので、後から元に戻せます。\n続行しますか？")
        .arg(OperationTimeText(operation), OperationLabel(operation.operation))
        .arg(operation.files.size());
}

RestoreOutcome RunRestore(Reporter* reporter, const QString& folder, const QString& id) {
    RestoreOutcome outcome;
    const QList<BulkOperation> operations = ListBulkOperations(folder, reporter);
    const auto found = std::find_if(operations.begin(), operations.end(),
                                    [&id](const BulkOperation& op) { return op.id == id; });
    // An id that is not in the list ends here without a message, with nothing set in the outcome.
    if (found == operations.end()) {
        return outcome;
    }
    // Checked before the question, so the user is not asked to confirm a restore that would change
    // nothing.
    if (WorkFolderMatchesRecord(folder, *found)) {
        outcome.unchanged = true;
        if (reporter != nullptr) {
            reporter->Information(NothingChangedText());
        }
        return outcome;
    }
    outcome.asked = true;
    // Without a reporter nobody can agree, which counts as a No. This also guarantees that
    // reporter is not null in the lines after the return below.
    outcome.confirmed = reporter != nullptr && reporter->ConfirmDefaultNo(RestoreQuestion(*found));
    if (!outcome.confirmed) {
        return outcome;
    }
    outcome.result = RestoreBulkOperation(folder, id, &outcome.restoreId,
                                          QDateTime::currentDateTime(), reporter);
    // The folder can change while the question is open, so an unchanged result is still possible
    // after the earlier check.
    if (outcome.result == RestoreResult::Unchanged) {
        reporter->Information(NothingChangedText());
    } else if (outcome.result == RestoreResult::Failed) {
        reporter->Error(
            QStringLiteral("元に戻せなかったファイルがあります。\n"
                           "「履歴...」に残った控えから戻せます。"));
    }
    return outcome;
}

QString RestoredStatusLine(const BulkOperation& operation) {
    return QStringLiteral("%1 の「%2」の前の状態に戻しました（%3個のファイル）")
        .arg(OperationTimeText(operation), OperationLabel(operation.operation))
        .arg(operation.files.size());
}
