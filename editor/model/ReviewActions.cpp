/*
 * Runs the export of a review page and the import of a review result, from the file dialog to the
 * line returned for the status line. The export asks for the path before it collects anything. The
 * import reads the result, makes a plan, asks about it and only then applies it, so a file that
 * does not parse or a No ends the run before ApplyReviewImport.
 */
#include "ReviewActions.h"

#include "Reporter.h"
#include "ReviewImport.h"
#include "WorkFolder.h"

#include <QFile>

namespace {

QStringList PageFilters() {
    return {QStringLiteral("レビューページ (*.html)")};
}

QStringList ResultFilters() {
    return {QStringLiteral("レビュー結果 (*.json)")};
}

// The result file read and checked; an empty `why` when it was.
ReviewResult ReadResult(const QString& folder, const QString& path, QString& why) {
    ReviewResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("%1 を読み込めません").arg(path);
        return result;
    }
    QString error;
    if (!ParseReviewResult(file.readAll(), ListDataFiles(folder), result, error)) {
        // Both values go into one arg call, so a "%2" within the path is not taken for a
        // placeholder.
        why = QStringLiteral("%1 はこのフォルダのレビュー結果として読み込めません（%2）")
                  .arg(path, error);
    }
    return result;
}

}  // namespace

QString RunReviewExport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                        ReviewScope scope) {
    const QString path = chooser->ChooseSaveFile(PageFilters(), QLatin1String(kReviewPageSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    const ReviewExport exported = CollectReviewItems(folder, scope);
    if (!WriteReviewPage(folder, exported, path)) {
        const QString failed = QStringLiteral("%1 に書き込めませんでした").arg(path);
        reporter->Error(failed);
        return failed;
    }
    const QString summary = ReviewExportSummary(exported);
    reporter->Information(summary);
    return summary;
}

QString RunReviewImport(Reporter* reporter, FileChooser* chooser, const QString& folder) {
    const QString path =
        chooser->ChooseOpenFile(ResultFilters(), QLatin1String(kReviewResultSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    QString why;
    const ReviewResult result = ReadResult(folder, path, why);
    // `why` is the only sign of failure, so `result` must not be used before this test.
    if (!why.isEmpty()) {
        reporter->Error(why);
        return QStringLiteral("レビュー結果を取り込みませんでした");
    }
    const ReviewImportPlan plan = PlanReviewImport(folder, result);
    // A plan without files needs no consent, but still runs on to the summary.
    if (!plan.files.isEmpty() && !reporter->ConfirmDefaultNo(ReviewImportQuestion(plan))) {
        return QString();
    }
    const ReplaceOutcome outcome = ApplyReviewImport(folder, plan, reporter);
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        reporter->Error(
            QStringLiteral("変更前のファイルを履歴に保存できないため、"
                           "レビュー結果を取り込みませんでした"));
        return QStringLiteral("レビュー結果を取り込みませんでした");
    }
    const QString summary = ReviewImportSummary(plan, outcome);
    // Failed files change only how the summary is reported; the text is built the same way.
    if (outcome.failedFiles.isEmpty()) {
        reporter->Information(summary);
    } else {
        reporter->Error(summary);
    }
    // The status line has room for one line, so only the summary's first is returned.
    return summary.section(QLatin1Char('\n'), 0, 0);
}
