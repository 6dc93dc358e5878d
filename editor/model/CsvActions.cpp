/*
 * Runs the CSV export and import from file choice to final message, and words what the user reads.
 * Each run asks for a path first and ends quietly when none is chosen. An import is planned before
 * anything is written, because the plan decides whether it is refused, has nothing to do, or needs
 * the question whose counts come from it. Only a confirmed plan is applied, and the plan and its
 * outcome together make the summary.
 */
#include "CsvActions.h"

#include "BulkHistory.h"
#include "Reporter.h"

namespace {

// A message box names this many entries of a list, then how many more there are.
constexpr qsizetype kListedEntries = 5;

// An empty list adds nothing, not even its heading, so callers need not check first.
void AppendListed(QStringList& lines, const QList<EntryRef>& entries, const QString& heading) {
    if (entries.isEmpty()) {
        return;
    }
    lines.append(heading);
    for (qsizetype i = 0; i < entries.size() && i < kListedEntries; ++i) {
        lines.append(QStringLiteral("%1 No.%2").arg(entries[i].file).arg(entries[i].number));
    }
    // With 7 entries the first 5 are named and this line says 2 more; with exactly 5 it is left
    // out.
    if (entries.size() > kListedEntries) {
        lines.append(QStringLiteral("ほか%1件").arg(entries.size() - kListedEntries));
    }
}

}  // namespace

QStringList CsvFileFilters() {
    return {QStringLiteral("CSV ファイル (*.csv)"), QStringLiteral("すべてのファイル (*.*)")};
}

QString CsvExportSummary(const CsvExportResult& result) {
    if (!result.written) {
        return QStringLiteral("CSVファイルを書き込めません。\n%1").arg(result.error);
    }
    QString text = QStringLiteral("%1件のテキストをCSVファイルに書き出しました（%2ファイル）。")
                       .arg(result.rows)
                       .arg(result.files);
    if (result.skipped > 0) {
        text += QStringLiteral("\n・UTF-8で表せない文字を含むため書き出さなかったテキスト: %1件")
                    .arg(result.skipped);
    }
    return text;
}

QString CsvImportQuestion(const CsvImportPlan& plan) {
    return QStringLiteral("CSVの変更を%1件のテキスト（%2ファイル）に取り込みます。よろしいですか？")
        .arg(plan.changed.size())
        .arg(plan.files.size());
}

QString CsvImportSummary(const CsvImportPlan& plan, const ReplaceOutcome& outcome) {
    QStringList lines;
    switch (outcome.status) {
        case ReplaceStatus::NothingToReplace:
            lines.append(QStringLiteral("取り込む変更はありません。"));
            break;
        case ReplaceStatus::HistoryFailed:
            lines.append(QStringLiteral("履歴に保存できなかったため、何も変更しませんでした。"));
            break;
        default:
            lines.append(QStringLiteral("CSVの変更を%1件のテキスト（%2ファイル）に取り込みました。")
                             .arg(plan.changed.size())
                             .arg(plan.files.size() - outcome.failedFiles.size()));
    }
    // Files that could not be written get a line each, without the limit that AppendListed puts on
    // entries.
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: ファイルに書き込めませんでした").arg(file));
    }
    AppendListed(lines, plan.stale,
                 QStringLiteral("書き出し後に変更されたため取り込みませんでした（%1件）:")
                     .arg(plan.stale.size()));
    return lines.join(u'\n');
}

QString RunCsvExport(Reporter* reporter, FileChooser* chooser, const QString& folder) {
    const QString path = chooser->ChooseSaveFile(CsvFileFilters(), QLatin1String(kCsvSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    const CsvExportResult result = ExportCsv(folder, path);
    if (!result.written) {
        reporter->Error(CsvExportSummary(result));
        // A failed export still returns a status line, so the caller can tell it from a cancelled
        // one, which returns an empty string.
        return QStringLiteral("CSVエクスポートに失敗しました");
    }
    reporter->Information(CsvExportSummary(result));
    return QStringLiteral("CSVエクスポート: %1件").arg(result.rows);
}

QString RunCsvImport(Reporter* reporter, FileChooser* chooser, const QString& folder) {
    const QString path = chooser->ChooseOpenFile(CsvFileFilters(), QLatin1String(kCsvSuffix));
    if (path.isEmpty()) {
        return QString();
    }
    const CsvImportPlan plan = PlanCsvImport(folder, path);
    // Must come before the check for an empty plan, or a refused file with no planned changes
    // would be reported as having nothing to import.
    if (plan.Refused()) {
        reporter->Error(QStringLiteral("CSVファイルを取り込めません。何も変更しませんでした。\n%1")
                            .arg(plan.error));
        return QString();
    }
    if (plan.files.isEmpty()) {
        // Nothing is applied here, so a default outcome stands in for a real one. Going through
        // the summary still lists the stale entries, which explain why a CSV with edits may change
        // nothing.
        reporter->Information(CsvImportSummary(plan, ReplaceOutcome()));
        return QString();
    }
    if (!reporter->ConfirmDefaultNo(CsvImportQuestion(plan))) {
        return QString();
    }
    const ReplaceOutcome outcome = ApplyCsvImport(folder, plan, reporter);
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        reporter->Error(CsvImportSummary(plan, outcome));
        return QString();
    }
    reporter->Information(CsvImportSummary(plan, outcome));
    // Applying can also end with nothing replaced, although the plan had files; the status line
    // then stays empty.
    return outcome.status == ReplaceStatus::NothingToReplace
               ? QString()
               : QStringLiteral("CSVインポート: %1件").arg(plan.changed.size());
}
