/*
 * Runs a line wrap over a whole edition as an exchange with the user, every message going through
 * the Reporter. WrapEdition loads the boxes, plans the wrap, asks, and then applies the plan. A
 * problem with the boxes, an empty plan or a refusal ends the run before ApplyWrap is called.
 * Planning comes before the question because the question quotes the plan's counts, and
 * WrapSummary words the result from the same plan.
 */
#include "WrapActions.h"

#include "BoxProfileFile.h"
#include "BulkHistory.h"
#include "EntryBoxes.h"
#include "Reporter.h"

#include <QStringList>

namespace {

// A message box names this many texts of a list, then how many more there are.
constexpr qsizetype kListedTexts = 5;

template <typename Item>
void AppendListed(QStringList& lines, const QList<Item>& items, const QString& heading) {
    if (items.isEmpty()) {
        return;
    }
    lines.append(heading);
    for (qsizetype i = 0; i < items.size() && i < kListedTexts; ++i) {
        lines.append(QStringLiteral("%1 No.%2").arg(items[i].file).arg(items[i].number));
    }
    // With 8 items, 5 are named and this line counts the other 3; with exactly 5 it does not
    // appear.
    if (items.size() > kListedTexts) {
        lines.append(QStringLiteral("ほか%1件").arg(items.size() - kListedTexts));
    }
}

QString BoxErrorsText(const QStringList& errors) {
    return QStringLiteral("ボックスのフォントまたは文字幅の表を読めません。\n") +
           errors.join(u'\n');
}

}  // namespace

QString WrapQuestion(const WrapPlan& plan) {
    return QStringLiteral("%1件のテキスト（%2ファイル）の改行を整えます。よろしいですか？")
        .arg(plan.changed.size())
        .arg(plan.files.size());
}

QString WrapSummary(const WrapPlan& plan, const ReplaceOutcome& outcome) {
    QStringList lines;
    switch (outcome.status) {
        case ReplaceStatus::NothingToReplace:
            lines.append(QStringLiteral("改行を整えるテキストはありません。"));
            break;
        case ReplaceStatus::HistoryFailed:
            lines.append(QStringLiteral("履歴に保存できなかったため、何も変更しませんでした。"));
            break;
        default:
            // Files that could not be written are taken off the file count: 3 planned files with 1
            // failure read as 2.
            lines.append(QStringLiteral("%1件のテキスト（%2ファイル）の改行を整えました。")
                             .arg(plan.changed.size())
                             .arg(plan.files.size() - outcome.failedFiles.size()));
    }
    // The failed files and both lists follow whatever the status was, so a plan that changes
    // nothing still tells which texts do not fit or were skipped.
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: ファイルに書き込めませんでした").arg(file));
    }
    AppendListed(lines, plan.unfit,
                 QStringLiteral("ボックスに収まらないテキスト（%1件）:").arg(plan.unfit.size()));
    AppendListed(lines, plan.skipped,
                 QStringLiteral("ファイルに保存できないため変えなかったテキスト（%1件）:")
                     .arg(plan.skipped.size()));
    return lines.join(u'\n');
}

QString WrapBoxesProblem(const EntryBoxes& boxes) {
    const BoxProfileRead& read = boxes.Read();
    const QString file = QString::fromLatin1(kBoxProfileFileName);
    if (read.status == BoxProfileRead::Status::Unreadable) {
        const QString where = read.line > 0 ? QStringLiteral(" %1行目").arg(read.line) : QString();
        return QStringLiteral("%1%2を読めません: %3").arg(file, where, read.error);
    }
    if (boxes.IsEmpty()) {
        return QStringLiteral("作業フォルダの %1 にボックスがありません。").arg(file);
    }
    return {};
}

bool WrapEdition(Reporter* reporter, const QString& folder) {
    const EntryBoxes boxes = EntryBoxes::Load(folder);
    if (const QString problem = WrapBoxesProblem(boxes); !problem.isEmpty()) {
        reporter->Error(problem);
        return false;
    }
    const WrapPlan plan = PlanWrap(folder, boxes);
    if (!plan.boxErrors.isEmpty()) {
        reporter->Error(BoxErrorsText(plan.boxErrors));
        return false;
    }
    if (plan.changed.isEmpty()) {
        reporter->Information(WrapSummary(plan, ReplaceOutcome()));
        return false;
    }
    if (!reporter->ConfirmDefaultNo(WrapQuestion(plan))) {
        return false;
    }
    const ReplaceOutcome outcome = ApplyWrap(folder, plan, reporter);
    // Only a failed history is reported as an error; files that could not be written are listed in
    // the summary below.
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        reporter->Error(WrapSummary(plan, outcome));
        return false;
    }
    reporter->Information(WrapSummary(plan, outcome));
    return outcome.status != ReplaceStatus::NothingToReplace;
}
