/*
 * Merges the work of one folder into another, with a third folder as their common base. Planning
 * loads each data file present in all three, requires the same original texts and table shape, and
 * merges texts, states and conflicts in memory. One file that cannot take part refuses the whole
 * merge and empties the list of files to write. Applying records the files in the bulk history,
 * writes tables and states, and writes the conflict files last. It writes the planned tables as
 * they stand, so the target folder must not change between the two steps.
 */
#include "FolderMerge.h"

#include "BulkHistory.h"
#include "ConflictFile.h"
#include "DataFile.h"
#include "SafeFile.h"
#include "StateFile.h"
#include "StateMerge.h"
#include "WorkFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kBackupSuffix = QStringLiteral(".bak");
// Appended to the full name: the original of a.dat is a.dat.org.
const QString kOriginalSuffix = QStringLiteral(".org");

// Arrays of three sides hold base, ours and theirs at 0, 1 and 2, and the loaded pairs use the
// same indexes.
struct Side {
    QString folder;
    QString label;  // how messages name the folder's role
};

QString Where(const Side& side) {
    return QStringLiteral("%1 %2").arg(side.label, QDir::toNativeSeparators(side.folder));
}

// Why the data file `name` of `side` cannot take part, or empty when it can.
QString SideProblem(const Side& side, const TablePair& pair) {
    const QString path = QDir(side.folder).filePath(pair.name);
    if (!pair.readable) {
        return QStringLiteral("%1 を読めません（%2）").arg(pair.name, Where(side));
    }
    // hasOriginal is false both for a missing original and for one that cannot be used, so the
    // disk is asked again to choose the message.
    if (!pair.hasOriginal) {
        const QString original = pair.name + kOriginalSuffix;
        return QFileInfo::exists(path + kOriginalSuffix)
                   ? QStringLiteral("%1 を読めないか、%2 と項目の数が違います（%3）")
                         .arg(original, pair.name, Where(side))
                   : QStringLiteral("%1 がありません（%2）").arg(original, Where(side));
    }
    // Only Unreadable stops the merge; any other result of reading the state file passes.
    if (pair.stateRead == StateFileRead::Unreadable) {
        return QStringLiteral("%1%2 を読めません（%3）")
            .arg(pair.name, QLatin1String(kStateFileSuffix), Where(side));
    }
    return {};
}

// Entry by entry, unit for unit.
bool SameTexts(const TextTable& a, const TextTable& b) {
    // The loop below indexes both tables by the count of `a`, so unequal counts have to leave
    // first.
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i).Text != b.At(i).Text) {
            return false;
        }
    }
    return true;
}

// The current texts are left out on purpose of this test: they hold the work to be merged and may
// differ. What must agree is the original texts and the shape of the current tables.
bool SameVersion(const TablePair& a, const TablePair& b) {
    return SameTexts(a.original, b.original) && SameTableShape(a.current, b.current);
}

// The data file and the folders whose version of it is not the others': the
// base when ours and theirs agree, else the sides that differ from base.
// Empty when all three are one version.
QString OtherVersionLine(const Side sides[3], const TablePair pairs[3]) {
    const bool oursLikeBase = SameVersion(pairs[0], pairs[1]);
    const bool theirsLikeBase = SameVersion(pairs[0], pairs[2]);
    if (oursLikeBase && theirsLikeBase) {
        return {};
    }
    // With versions written as base, ours, theirs: 1, 2, 2 names the base, 1, 1, 2 names theirs,
    // and 1, 2, 3 names both ours and theirs.
    QStringList folders;
    if (!oursLikeBase && !theirsLikeBase && SameVersion(pairs[1], pairs[2])) {
        folders.append(Where(sides[0]));
    } else {
        for (int i = 1; i < 3; ++i) {
            if (!SameVersion(pairs[0], pairs[i])) {
                folders.append(Where(sides[i]));
            }
        }
    }
    return QStringLiteral("%1（%2）").arg(pairs[0].name, folders.join(QStringLiteral("、")));
}

// The refusal put together: what cannot be read, then the files of another
// version with the way to bring such work over.
QString RefusalText(const QStringList& damaged, const QStringList& otherVersion) {
    QStringList lines = damaged;
    if (!otherVersion.isEmpty()) {
        lines.append(
            QStringLiteral("原文が作業フォルダによって違います（ゲームのバージョンが"
                           "違います）:"));
        lines.append(otherVersion);
    }
    // Has to come before the closing lines are added; otherwise a merge without problems would
    // also get a refusal text.
    if (lines.isEmpty()) {
        return {};
    }
    lines.append(QStringLiteral("統合しませんでした。何も変更していません。"));
    if (!otherVersion.isEmpty()) {
        lines.append(
            QStringLiteral("別のバージョンの作業は「前バージョンから引き継ぐ...」で"
                           "引き継いでください。"));
    }
    return lines.join(u'\n');
}

// Merges one data file met in all three folders into `plan`; false with a
// line in `damaged` or `otherVersion` when it refuses the merge.
bool PlanFile(const Side sides[3], const QString& name, FolderMergePlan& plan, QStringList& damaged,
              QStringList& otherVersion) {
    TablePair pairs[3];
    bool readable = true;
    // The loop does not stop at the first problem, so the message can name what is wrong in each
    // of the three folders.
    for (int i = 0; i < 3; ++i) {
        pairs[i] = LoadTablePair(sides[i].folder, name);
        const QString problem = SideProblem(sides[i], pairs[i]);
        if (!problem.isEmpty()) {
            damaged.append(problem);
            readable = false;
        }
    }
    const Side& oursSide = sides[1];
    const QString conflictPath = ConflictFilePathOf(QDir(oursSide.folder).filePath(name));
    QList<EntryConflict> unresolved;
    // Conflicts still open in ours from earlier are needed for the join below. If their file
    // cannot be read, the merge is refused, since going on would leave them out of the new list.
    if (ReadConflictFile(conflictPath, unresolved) == ConflictFileRead::Unreadable) {
        damaged.append(QStringLiteral("%1%2 を読めません（%3）")
                           .arg(name, QLatin1String(kConflictFileSuffix), Where(oursSide)));
        readable = false;
    }
    if (!readable) {
        return false;
    }
    const TablePair& base = pairs[0];
    const TablePair& ours = pairs[1];
    const TablePair& theirs = pairs[2];
    // Comes after the checks above because it compares original texts, which a pair without a
    // usable original cannot supply.
    const QString other = OtherVersionLine(sides, pairs);
    if (!other.isEmpty()) {
        otherVersion.append(other);
        return false;
    }
    TableMerge merge = MergeTables(base.current, ours.current, theirs.current);
    if (!merge.ok) {
        otherVersion.append(name);
        return false;
    }
    // Texts taken from theirs into ours' table must still make a file.
    if (!TableReadsBack(merge.merged)) {
        damaged.append(QStringLiteral("%1: 統合したテキストをファイルに保存できません（%2）")
                           .arg(name, Where(oursSide)));
        return false;
    }
    MergedFile file;
    file.name = name;
    file.states = MergeStates(base.states, ours.states, theirs.states);
    // The open conflicts of ours go in along with the new ones, so that the list written later can
    // carry both.
    file.conflicts = JoinConflicts(unresolved, merge.conflicts);
    // Each flag compares with ours, the folder that gets written. An entry where theirs brings the
    // text ours already has therefore causes no write.
    file.tableChanged = !SameTexts(merge.merged, ours.current);
    file.statesChanged = file.states != ours.states;
    file.conflictsChanged = file.conflicts != unresolved;
    // Moved only after the comparison above has used it. merge.conflicts is not moved from and can
    // still be counted below.
    file.table = std::move(merge.merged);
    plan.merged += merge.takenFromTheirs;
    plan.conflicts += static_cast<int>(merge.conflicts.size());
    // A file where nothing differs from ours stays out of the plan, so it is neither recorded nor
    // written.
    if (file.tableChanged || file.statesChanged || file.conflictsChanged) {
        plan.files.append(std::move(file));
    }
    return true;
}

// Save's way: the old bytes to the backup file (a failed copy does not stop
// the write), then the new table, which must read back as itself.
bool WriteTable(const QString& path, const TextTable& table) {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        SaveFileSafely(path + kBackupSuffix, old.readAll());
    }
    // The table is tested before it is saved, so one that does not read back leaves the data file
    // as it was.
    return TableReadsBack(table) && SaveTextTableFile(path, table);
}

bool WriteFileParts(const QString& path, const MergedFile& file) {
    bool written = true;
    if (file.tableChanged) {
        written = WriteTable(path, file.table);
    }
    // `written` is still true when the table needed no write, so states can be written alone.
    // After a failed table write they are held back, as they belong to texts the file did not
    // receive.
    if (written && file.statesChanged) {
        written = WriteStateFile(StateFilePathOf(path), file.states);
    }
    return written;
}

}  // namespace

FolderMergePlan PlanFolderMerge(const QString& base, const QString& ours, const QString& theirs) {
    FolderMergePlan plan;
    const Side sides[3] = {{base, QStringLiteral("元のフォルダ")},
                           {ours, QStringLiteral("統合先のフォルダ")},
                           {theirs, QStringLiteral("相手のフォルダ")}};
    QStringList damaged;
    for (const Side& side : sides) {
        if (!QFileInfo(side.folder).isDir()) {
            damaged.append(QStringLiteral("フォルダがありません（%1）").arg(Where(side)));
        }
    }
    // Missing folders end the plan here, after all three were looked at, so one message names each
    // that is missing.
    if (!damaged.isEmpty()) {
        plan.refusal = RefusalText(damaged, {});
        return plan;
    }
    const QStringList baseFiles = ListDataFiles(base);
    const QStringList oursFiles = ListDataFiles(ours);
    const QStringList theirFiles = ListDataFiles(theirs);
    // The sets serve only the lookups; the loops run over the lists, which keeps the plan in list
    // order.
    const QSet<QString> inBase(baseFiles.begin(), baseFiles.end());
    const QSet<QString> inOurs(oursFiles.begin(), oursFiles.end());
    const QSet<QString> inTheirs(theirFiles.begin(), theirFiles.end());
    QStringList otherVersion;
    for (const QString& name : oursFiles) {
        if (!inBase.contains(name)) {
            plan.notInBase.append(name);
        } else if (!inTheirs.contains(name)) {
            plan.notInTheirs.append(name);
        } else {
            // The result is not needed here: a refusal shows up in `damaged` or `otherVersion`,
            // and the loop goes on to collect the problems of the remaining files.
            PlanFile(sides, name, plan, damaged, otherVersion);
        }
    }
    for (const QString& name : theirFiles) {
        if (!inOurs.contains(name)) {
            plan.onlyInTheirs.append(name);
        }
        // A conflict file in theirs does not refuse the merge; its name is kept only for the notes
        // shown to the user.
        if (QFileInfo::exists(ConflictFilePathOf(QDir(theirs).filePath(name)))) {
            plan.unresolvedInTheirs.append(name);
        }
    }
    plan.refusal = RefusalText(damaged, otherVersion);
    // Files planned before or after the one that refused are dropped and the counts reset. The
    // name lists, such as notInBase, stay filled.
    if (plan.Refused()) {
        plan.files.clear();
        plan.merged = 0;
        plan.conflicts = 0;
    }
    return plan;
}

FolderMergeOutcome ApplyFolderMerge(const QString& ours, const FolderMergePlan& plan,
                                    Reporter* reporter) {
    FolderMergeOutcome outcome;
    if (plan.Refused()) {
        outcome.status = FolderMergeStatus::Refused;
        return outcome;
    }
    // Nothing to write: the outcome keeps its default status, and no history operation is begun.
    if (plan.files.isEmpty()) {
        return outcome;
    }
    // Only tables and state files go into the history: they are what a
    // restore puts back. A conflict file only lists what the table holds.
    QStringList recorded;
    for (const MergedFile& file : plan.files) {
        if (file.tableChanged || file.statesChanged) {
            recorded.append(file.name);
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    // When only conflict files change, `recorded` is empty. No operation is begun then, and
    // historyId stays empty without meaning a failure.
    if (!recorded.isEmpty()) {
        outcome.historyId =
            BeginBulkOperation(ours, QLatin1String(bulkop::kMerge), recorded, now, reporter);
        // Here an empty id does mean failure, because an operation was asked for. No file has been
        // written yet.
        if (outcome.historyId.isEmpty()) {
            outcome.status = FolderMergeStatus::HistoryFailed;
            return outcome;
        }
    }
    const QDir dir(ours);
    for (const MergedFile& file : plan.files) {
        // A failure does not stop the loop; the other files are still written, and the failed one
        // is left out of the conflict pass below.
        if (!WriteFileParts(dir.filePath(file.name), file)) {
            outcome.failedFiles.append(file.name);
        }
    }
    // The conflicts go last: each names texts its table must already hold.
    for (const MergedFile& file : plan.files) {
        // The tests run left to right, so WriteConflictFile is reached only for a changed list
        // whose table and states were written. The middle test also keeps a name from entering
        // failedFiles twice.
        if (file.conflictsChanged && !outcome.failedFiles.contains(file.name) &&
            !WriteConflictFile(ConflictFilePathOf(dir.filePath(file.name)), file.conflicts)) {
            outcome.failedFiles.append(file.name);
        }
    }
    // Finishes only an operation that was begun. If it reports no change, the id is cleared, since
    // there is no record left to point to.
    if (!outcome.historyId.isEmpty() &&
        !FinishBulkOperation(ours, outcome.historyId, now, reporter)) {
        outcome.historyId.clear();
    }
    // Decided by the failed files alone: a merge that changed only conflict files counts as Merged
    // even with an empty historyId.
    outcome.status =
        outcome.failedFiles.isEmpty() ? FolderMergeStatus::Merged : FolderMergeStatus::WriteFailed;
    return outcome;
}

QString FolderMergeQuestion(const FolderMergePlan& plan) {
    return QStringLiteral(
               "統合すると、%1件のテキストを相手から取り込みます（競合 %2件、%3ファイル）。"
               "よろしいですか？")
        .arg(plan.merged)
        .arg(plan.conflicts)
        .arg(plan.files.size());
}

QStringList FolderMergeNotes(const FolderMergePlan& plan) {
    QStringList lines;
    // Gives one line for each name in each list, so a file can appear twice, for example as
    // present only in theirs and as holding open conflicts there.
    const auto add = [&lines](const QStringList& names, const QString& why) {
        for (const QString& name : names) {
            lines.append(QStringLiteral("%1: %2").arg(name, why));
        }
    };
    add(plan.notInBase, QStringLiteral("元のフォルダにないため、統合先のまま残します"));
    add(plan.notInTheirs, QStringLiteral("相手のフォルダにないため、統合先のまま残します"));
    add(plan.onlyInTheirs, QStringLiteral("相手のフォルダにだけあるため、取り込みません"));
    add(plan.unresolvedInTheirs,
        QStringLiteral("相手のフォルダに未解決の競合があります。相手の競合は取り込みません"));
    return lines;
}
