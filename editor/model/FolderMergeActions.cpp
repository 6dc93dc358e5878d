/*
 * Runs the merge of a second work folder as a dialogue: two folders are chosen, a plan is
 * computed, the user confirms it, and only then is it applied. MergeOtherWorkFolder drives these
 * steps and returns an empty string at each early exit. One plan feeds the question, the writing
 * and the summary, so the counts the user agrees to are those of the plan that is applied.
 */
#include "FolderMergeActions.h"

#include "BulkHistory.h"
#include "ConflictFile.h"
#include "Reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Canonical paths resolve links and dot segments, so one folder spelled in two ways counts as the
// same. The path is empty for a folder that does not exist, so two missing folders also count as
// the same.
bool SameFolder(const QString& a, const QString& b) {
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

// The conflict files the merge left, one line each with its count.
QStringList ConflictLines(const FolderMergePlan& plan) {
    QStringList lines;
    for (const MergedFile& file : plan.files) {
        if (!file.conflicts.isEmpty()) {
            lines.append(QStringLiteral("%1: 競合 %2件").arg(file.name).arg(file.conflicts.size()));
        }
    }
    return lines;
}

QString QuestionText(const FolderMergePlan& plan) {
    QStringList lines{FolderMergeQuestion(plan)};
    lines.append(FolderMergeNotes(plan));
    return lines.join(u'\n');
}

// Asks for the other folder, then for the base; false when cancelled or
// refused (said to the user).
bool ChooseFolders(Reporter* reporter, FileChooser* chooser, const QString& workFolder,
                   const QString& startFolder, QString& theirs, QString& base) {
    theirs = chooser->ChooseFolderTitled(TheirFolderTitle(), startFolder);
    if (theirs.isEmpty()) {
        return false;
    }
    if (SameFolder(theirs, workFolder)) {
        reporter->Error(QStringLiteral("統合する相手に、この版の作業フォルダは選べません。"));
        return false;
    }
    // absolutePath drops the last part of the path, so the second dialog opens beside the first
    // choice: D:/share/b starts it at D:/share.
    base = chooser->ChooseFolderTitled(BaseFolderTitle(), QFileInfo(theirs).absolutePath());
    if (base.isEmpty()) {
        return false;
    }
    // The base has to be a third folder: compared with itself, one side would show no changes, and
    // no conflict could be told apart.
    if (SameFolder(base, workFolder) || SameFolder(base, theirs)) {
        reporter->Error(
            QStringLiteral("元のフォルダには、統合する2つのフォルダとは別の、作業を始めたときのコピ"
                           "ーを選んでください。"));
        return false;
    }
    return true;
}

}  // namespace

QString TheirFolderTitle() {
    return QStringLiteral("統合する相手の作業フォルダを選んでください");
}

QString BaseFolderTitle() {
    return QStringLiteral(
        "元のフォルダ（相手と自分が作業を始めたときの共通のコピー）を選んでください");
}

QString FolderMergeSummary(const FolderMergePlan& plan, const FolderMergeOutcome& outcome) {
    QStringList lines;
    // This status is settled first because the counts below come from the plan and would report
    // texts as taken in although the merge stopped.
    if (outcome.status == FolderMergeStatus::HistoryFailed) {
        return QStringLiteral("履歴に保存できなかったため、統合しませんでした。");
    }
    // Files that could not be written are left out of the file count: 5 planned files with 1
    // failed are told as 4.
    lines.append(
        QStringLiteral("統合しました: %1件のテキストを相手から取り込みました（%2ファイル）。")
            .arg(plan.merged)
            .arg(plan.files.size() - outcome.failedFiles.size()));
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: ファイルに書き込めませんでした").arg(file));
    }
    if (plan.conflicts > 0) {
        lines.append(QStringLiteral("両方で違う変更があった %1件は、自分のテキストのままです。"
                                    "テキスト選択の絞り込み「競合あり」で表示して、"
                                    "どちらを残すか決めてください。")
                         .arg(plan.conflicts));
    }
    lines.append(ConflictLines(plan));
    lines.append(FolderMergeNotes(plan));
    return lines.join(u'\n');
}

QString MergeOtherWorkFolder(Reporter* reporter, FileChooser* chooser, const QString& workFolder,
                             const QString& startFolder) {
    QString theirs;
    QString base;
    if (!ChooseFolders(reporter, chooser, workFolder, startFolder, theirs, base)) {
        return {};
    }
    const FolderMergePlan plan = PlanFolderMerge(base, workFolder, theirs);
    if (plan.Refused()) {
        reporter->Error(plan.refusal);
        return {};
    }
    // The plan's notes are shown even with nothing to merge, since no later message would carry
    // them.
    if (plan.files.isEmpty()) {
        QStringList lines{QStringLiteral("統合する変更はありません。")};
        lines.append(FolderMergeNotes(plan));
        reporter->Information(lines.join(u'\n'));
        return {};
    }
    if (!reporter->ConfirmDefaultNo(QuestionText(plan))) {
        return {};
    }
    const FolderMergeOutcome outcome = ApplyFolderMerge(workFolder, plan, reporter);
    // Only a failed history counts as no merge. Files that could not be written are listed in the
    // summary, and the status line is still returned.
    if (outcome.status == FolderMergeStatus::HistoryFailed) {
        reporter->Error(FolderMergeSummary(plan, outcome));
        return {};
    }
    reporter->Information(FolderMergeSummary(plan, outcome));
    return QStringLiteral("別の作業フォルダと統合しました（%1件、競合 %2件）")
        .arg(plan.merged)
        .arg(plan.conflicts);
}
