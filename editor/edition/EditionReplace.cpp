/*
 * Replaces text in a folder's data files in two phases. Planning reads each file into a table,
 * edits the targeted entries in memory and collects the edited tables along with lists of changed
 * and skipped entries; it writes nothing. Applying hands those tables to WriteTablesAsOperation,
 * which puts the writes between BeginBulkOperation and FinishBulkOperation. The tables are written
 * as planned, without merging in what the files hold by then, so an edit made on disk between the
 * two phases is overwritten.
 */
#include "EditionReplace.h"

#include "BulkHistory.h"
#include "DataFile.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <optional>

namespace {

const QString kBackupSuffix = QStringLiteral(".bak");
// A data file's text is read into 1024 units that end with a zero unit.
constexpr qsizetype kMaxTextLength = 1023;

// The targets grouped by file, in the order the files first appear.
QList<QPair<QString, QList<int>>> GroupByFile(const QList<EntryRef>& targets) {
    // `index` maps a file name to its place in `groups`, which keeps the order of first appearance
    // that a hash alone would lose. Targets b:3, a:1, b:2, b:3 give b with 2, 3 and then a with 1.
    QList<QPair<QString, QList<int>>> groups;
    QHash<QString, qsizetype> index;
    for (const EntryRef& target : targets) {
        auto found = index.constFind(target.file);
        if (found == index.constEnd()) {
            found = index.insert(target.file, groups.size());
            groups.append({target.file, {}});
        }
        groups[*found].second.append(target.number);
    }
    for (auto& group : groups) {
        // std::unique drops only equal neighbours, so the sort has to come first. A number left in
        // twice would be replaced twice: with "a" replaced by "aa", the text "a" would end as
        // "aaaa".
        std::sort(group.second.begin(), group.second.end());
        group.second.erase(std::unique(group.second.begin(), group.second.end()),
                           group.second.end());
    }
    return groups;
}

bool ReadTable(const QString& path, TextTable& table) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1;
}

// Makes the changes of one file in `table`; whether any text changed.
bool PlanFile(const QString& file, const QList<int>& numbers, TextTable& table,
              const TextMatcher& matcher, const QString& replacement, ReplacePlan& plan) {
    bool changed = false;
    for (const int number : numbers) {
        // Numbers are 1-based and the table is 0-based: in a table of 10 entries, 10 reads At(9),
        // while 0 and 11 are passed over.
        if (number < 1 || number > table.Count()) {
            continue;
        }
        // A reference into the table, so the assignment below edits the table that the plan will
        // carry.
        QString& text = table.At(number - 1).Text;
        const QString after = matcher.ReplaceAll(text, replacement);
        // Tested before TextRefusal, so an entry the replacement leaves alone is never listed as
        // skipped, even if its present text would be refused.
        if (after == text) {
            continue;
        }
        if (const auto reason = TextRefusal(table.Kind, after)) {
            plan.skipped.append({file, number, *reason});
            continue;
        }
        // Has to come before the assignment: `text` still holds the old wording here, and the
        // record needs it as `before`.
        plan.changed.append({file, number, text, after});
        text = after;
        changed = true;
    }
    return changed;
}

// Save's way: the old bytes to the backup file (a failed copy does not stop
// the write), then the new table, which must read back as itself.
bool WriteFile(const QString& path, const TextTable& table) {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        SaveFileSafely(path + kBackupSuffix, old.readAll());
    }
    // The read-back test comes first, so a table that fails it never reaches the data file; the
    // backup has been attempted by then.
    return TableReadsBack(table) && SaveTextTableFile(path, table);
}

}  // namespace

std::optional<SkipReason> TextRefusal(DataFileKind kind, const QString& after) {
    // size() counts UTF-16 units, so a character stored as a surrogate pair counts as two. A text
    // of 1023 units passes and one of 1024 is refused.
    if (after.size() > kMaxTextLength) {
        return SkipReason::TooLong;
    }
    // A zero unit would end the text where the game reads it.
    if (FirstUnstorableUnit(kind, after) >= 0 || after.contains(QChar(0))) {
        return SkipReason::Unstorable;
    }
    return std::nullopt;
}

ReplacePlan PlanReplace(const QString& folder, const QList<EntryRef>& targets,
                        const TextMatcher& matcher, const QString& replacement) {
    ReplacePlan plan;
    // An invalid matcher gives an empty plan, which ApplyReplace turns into NothingToReplace.
    if (!matcher.IsValid()) {
        return plan;
    }
    const QDir dir(folder);
    for (const auto& [file, numbers] : GroupByFile(targets)) {
        TextTable table;
        if (!ReadTable(dir.filePath(file), table)) {
            continue;
        }
        // PlanFile can add skipped entries and still return false. Name and table are appended
        // together, since the writer pairs `files` and `tables` by index.
        if (PlanFile(file, numbers, table, matcher, replacement, plan)) {
            plan.files.append(file);
            plan.tables.append(std::move(table));
        }
    }
    return plan;
}

ReplaceOutcome WriteTablesAsOperation(const QString& folder, const QString& operation,
                                      const QStringList& files, const QList<TextTable>& tables,
                                      Reporter* reporter) {
    ReplaceOutcome outcome;
    if (files.isEmpty()) {
        return outcome;
    }
    const QDateTime now = QDateTime::currentDateTime();
    outcome.historyId = BeginBulkOperation(folder, operation, files, now, reporter);
    // An empty id means the history did not take the files. Returning here, before the first
    // write, keeps a replace that could not be undone from happening.
    if (outcome.historyId.isEmpty()) {
        outcome.status = ReplaceStatus::HistoryFailed;
        return outcome;
    }
    const QDir dir(folder);
    for (qsizetype i = 0; i < files.size() && i < tables.size(); ++i) {
        // A failed file is noted and the loop goes on, so the files after it are still written.
        if (!WriteFile(dir.filePath(files[i]), tables[i])) {
            outcome.failedFiles.append(files[i]);
        }
    }
    // Texts that differ may still give the same bytes: then nothing was replaced.
    const bool changed = FinishBulkOperation(folder, outcome.historyId, now, reporter);
    if (!changed) {
        outcome.historyId.clear();
    }
    // Failures are tested first: when no write succeeds, `changed` can be false, and the status
    // must still be WriteFailed and not NothingToReplace.
    outcome.status = !outcome.failedFiles.isEmpty() ? ReplaceStatus::WriteFailed
                     : changed                      ? ReplaceStatus::Replaced
                                                    : ReplaceStatus::NothingToReplace;
    return outcome;
}

ReplaceOutcome ApplyReplace(const QString& folder, const ReplacePlan& plan, Reporter* reporter) {
    return WriteTablesAsOperation(folder, QLatin1String(bulkop::kReplace), plan.files, plan.tables,
                                  reporter);
}

QString SkipReasonName(SkipReason reason) {
    return reason == SkipReason::TooLong ? QStringLiteral("too-long")
                                         : QStringLiteral("unstorable");
}

QString ReplaceQuestion(const ReplacePlan& plan) {
    return QStringLiteral("%1件のテキスト（%2ファイル）を置換します。")
        .arg(plan.changed.size())
        .arg(plan.files.size());
}

QString ReplaceSummary(const ReplacePlan& plan, const ReplaceOutcome& outcome) {
    QStringList lines;
    switch (outcome.status) {
        case ReplaceStatus::NothingToReplace:
            lines.append(QStringLiteral("置換するテキストはありません。"));
            lines.append(NothingChangedText());
            break;
        case ReplaceStatus::HistoryFailed:
            lines.append(QStringLiteral("履歴に保存できなかったため、置換しませんでした。"));
            break;
        // Takes both Replaced and WriteFailed; for the latter, the loop below adds a line for each
        // failed file.
        default:
            lines.append(QStringLiteral("%1件のテキスト（%2ファイル）を置換しました。")
                             .arg(plan.changed.size())
                             .arg(plan.files.size() - outcome.failedFiles.size()));
    }
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: ファイルに書き込めませんでした").arg(file));
    }
    if (!plan.skipped.isEmpty()) {
        lines.append(QStringLiteral("置換しなかったテキスト:"));
    }
    for (const ReplaceSkip& skip : plan.skipped) {
        const QString reason = skip.reason == SkipReason::TooLong
                                   ? QStringLiteral("1023文字を超えます")
                                   : QStringLiteral("ファイルの形式では保存できない文字が入ります");
        lines.append(QStringLiteral("%1 No.%2: %3").arg(skip.file).arg(skip.number).arg(reason));
    }
    return lines.join(u'\n');
}
