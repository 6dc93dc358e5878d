/*
 * Runs a three-way merge of work folders from the command line. FolderMergeCommand checks the
 * arguments, has PlanFolderMerge work out the whole merge, shows its notes, and asks before Apply
 * writes into OURS. A dry run, an empty plan or a declined question ends before Apply. Messages go
 * to stderr, and stdout gets one line of JSON counts, or nothing when the command fails before
 * writing.
 */
#include "FolderMergeCommand.h"

#include "BulkHistory.h"
#include "Commands.h"
#include "ConflictFile.h"
#include "FolderMerge.h"
#include "TerminalReporter.h"

#include <QDir>

#include <cstdio>

namespace {

// Gives each line of a multi-line text its own prefix, so a text with one line break comes out as
// two "lwtext:" lines.
void Note(const QString& text) {
    for (const QString& line : text.split(u'\n')) {
        std::fprintf(stderr, "lwtext: %s\n", line.toUtf8().constData());
    }
}

int Usage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\nusage: lwtext merge [--dry-run] [--yes] BASE OURS THEIRS\n",
                 reason);
    return kExitUsage;
}

void Print(int merged, int conflicts, qsizetype files) {
    std::printf("{\"merged\": %d, \"conflicts\": %d, \"files\": %d}\n", merged, conflicts,
                static_cast<int>(files));
}

// Where the translator finds what is left to decide.
void NoteConflicts(const FolderMergePlan& plan) {
    for (const MergedFile& file : plan.files) {
        if (!file.conflicts.isEmpty()) {
            Note(QStringLiteral("%1%2: %3 unresolved")
                     .arg(file.name, QLatin1String(kConflictFileSuffix))
                     .arg(file.conflicts.size()));
        }
    }
}

// Failed files lower only the files count: with 5 files planned and 1 failed, files is 4 and the
// status is kExitFailed. Conflicts alone still end in kExitOk.
int Apply(const QString& ours, const FolderMergePlan& plan) {
    const FolderMergeOutcome outcome = ApplyFolderMerge(ours, plan);
    if (outcome.status == FolderMergeStatus::HistoryFailed) {
        Note(QStringLiteral("the history could not be recorded; nothing was written"));
        return kExitFailed;
    }
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    NoteConflicts(plan);
    Print(plan.merged, plan.conflicts, plan.files.size() - outcome.failedFiles.size());
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}

}  // namespace

int FolderMergeCommand(const QString&, QStringList args) {
    // The flags are taken out first, so they may stand anywhere and do not count among the three
    // folders. With both given, the dry run wins, since it returns before any question.
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (args.size() != 3) {
        return Usage("expected merge [options] BASE OURS THEIRS");
    }
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1String("--"))) {
            return Usage("unknown option");
        }
    }
    const QString base = QDir(args[0]).absolutePath();
    const QString ours = QDir(args[1]).absolutePath();
    const QString theirs = QDir(args[2]).absolutePath();
    const FolderMergePlan plan = PlanFolderMerge(base, ours, theirs);
    if (plan.Refused()) {
        Note(plan.refusal);
        return kExitFailed;
    }
    for (const QString& line : FolderMergeNotes(plan)) {
        Note(line);
    }
    if (dryRun) {
        Print(plan.merged, plan.conflicts, plan.files.size());
        return kExitOk;
    }
    if (plan.files.isEmpty()) {
        Note(NothingChangedText());
        Print(0, 0, 0);
        return kExitOk;
    }
    TerminalReporter reporter(assumeYes, stdin);
    if (!reporter.Confirm(FolderMergeQuestion(plan))) {
        Note(QStringLiteral("nothing merged"));
        Print(0, 0, 0);
        return kExitOk;
    }
    return Apply(ours, plan);
}
