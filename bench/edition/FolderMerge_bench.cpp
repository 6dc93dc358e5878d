// Figures for the merge of whole work folders. Goal: two copies of a
// 100,000-entry edition (20 data files, as an edition is split), each having
// changed 10% of the texts and 1% on both sides, merged in under 2 s, in
// process and as `lwtext merge --yes`.
#include "DataFile.h"
#include "FolderMerge.h"
#include "StateFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>

namespace {

// Generates a base edition and two changed copies of it, then times merging them, first by calling
// the merge directly and then by running the lwtext program on the same input. A merge writes into
// our side, so CopyOurs() makes a new copy before a run, outside the timed part, while the base
// and their side are reused. Both ways are run three times and the best times are printed. The
// program's time also includes starting the process and reading its files.
constexpr int kFiles = 20;
constexpr int kFileEntries = 5000;
constexpr int kBothPercent = 1;      // changed by both sides
constexpr int kChangedPercent = 10;  // changed by each side, both included
constexpr int kRuns = 3;

// An entry with the six-byte key of that layout's files (00 00 03 00 marks it).
TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    // The low byte of the index comes first: entry 4,999 is 0x1387 and gives 87 13 00 00 03 00.
    // Two bytes cover a table of up to 65,536 entries; a larger one would repeat keys.
    const uint8_t key[] = {
        static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0, 0, 3, 0};
    entry.KeyLength = sizeof key;
    std::copy(std::begin(key), std::end(key), entry.Key.begin());
    entry.Text = text;
    return entry;
}

TextTable Table(const QStringList& texts) {
    TextTable table;
    table.Kind = SixByteKey;
    table.LeadValue = 1;
    for (int i = 0; i < texts.size(); ++i) {
        table.Append(Entry(i, texts[i]));
    }
    return table;
}

// What one party has for a file. The marks in states are set by the entry's index in texts, so the
// two must keep the same order.
struct Side {
    QStringList texts;
    EntryStates states;
};

// Writes the data file, its original and its state file side by side. The three sides get the same
// original, so they differ in texts and marks alone. Making the folder again for later files does
// no harm, as mkpath succeeds on one that exists.
void WriteSide(const QString& folder, const QString& name, const TextTable& original,
               const Side& side) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    SaveTextTableFile(path, Table(side.texts));
    SaveTextTableFile(path + QStringLiteral(".org"), original);
    WriteStateFile(StateFilePathOf(path), side.states);
}

// Base translated; ours and theirs each change a tenth of it, a hundredth
// on both sides (differently: a conflict), and mark what they changed.
void MakeEdition(const QString& root) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int f = 0; f < kFiles; ++f) {
        const QString name = QStringLiteral("%1-0001_0_0.dat").arg(f + 1, 4, 10, QLatin1Char('0'));
        QStringList originals;
        Side base;
        Side ours;
        Side theirs;
        for (int i = 0; i < kFileEntries; ++i) {
            const QString original =
                QStringLiteral("Line %1 of file %2: the ashen crown").arg(i).arg(f);
            originals.append(original);
            base.texts.append(QStringLiteral("灰の王冠 %1-%2").arg(f).arg(i));
            // Both sides start from the base text and add their ending to their own copy, so the
            // base stays as it was and an unchanged entry is equal on all three sides.
            ours.texts.append(base.texts.last());
            theirs.texts.append(base.texts.last());
            const int p = percent(random);
            const bool oursChanges = p < kChangedPercent;
            // One draw from 0 to 99 settles both sides. 0 changes both, 1 to 9 ours alone, 91 to
            // 99 theirs alone, and 10 to 90 neither. Theirs therefore also reaches 1 + 9 = 10%,
            // and the overlap stays at 1% instead of depending on two separate draws.
            const bool theirsChanges =
                p < kBothPercent || p >= 100 - (kChangedPercent - kBothPercent);
            if (oursChanges) {
                ours.texts.last() += QStringLiteral("（自分）");
                // The original's text goes in with the mark, as in theirs below. The two sides use
                // different marks, so an entry changed by both differs in its mark as well as its
                // text.
                ours.states.SetMark(i, EntryMark::Translated, original);
            }
            if (theirsChanges) {
                theirs.texts.last() += QStringLiteral("（相手）");
                theirs.states.SetMark(i, EntryMark::Review, original);
            }
        }
        const TextTable original = Table(originals);
        WriteSide(root + "/base", name, original, base);
        WriteSide(root + "/ours", name, original, ours);
        WriteSide(root + "/theirs", name, original, theirs);
    }
}

// A fresh copy of ours for each run, since a merge changes it.
QString CopyOurs(const QString& root, int run) {
    // The run number must be new on each call: QFile::copy does not overwrite, so a used number
    // would leave the merged files of the earlier run in place.
    const QString copy = QStringLiteral("%1/ours-%2").arg(root).arg(run);
    QDir().mkpath(copy);
    const QDir from(root + "/ours");
    // Takes the plain files whatever their ending, so the originals go along with the data files.
    for (const QString& name : from.entryList(QDir::Files)) {
        QFile::copy(from.filePath(name), QDir(copy).filePath(name));
    }
    return copy;
}

}  // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    const QString root = dir.path();
    MakeEdition(root);
    std::printf("%d files of %d entries, %d%% changed on each side, %d%% on both\n", kFiles,
                kFileEntries, kChangedPercent, kBothPercent);

    // Start values far above any real time, so the first run replaces them.
    double bestPlan = 1e9;
    double bestTotal = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const QString ours = CopyOurs(root, run);
        QElapsedTimer timer;
        timer.start();
        const FolderMergePlan plan = PlanFolderMerge(root + "/base", ours, root + "/theirs");
        const double planMs = timer.nsecsElapsed() / 1e6;
        const FolderMergeOutcome outcome = ApplyFolderMerge(ours, plan);
        // Measured from the same start as planMs, so this is plan and write together, the figure
        // to hold against the goal.
        const double totalMs = timer.nsecsElapsed() / 1e6;
        std::printf(
            "in process: plan %.0f ms, plan and write %.0f ms (merged %d, conflicts %d, "
            "files %d, %s)\n",
            planMs, totalMs, plan.merged, plan.conflicts, static_cast<int>(plan.files.size()),
            outcome.status == FolderMergeStatus::Merged ? "merged" : "NOT MERGED");
        bestPlan = std::min(bestPlan, planMs);
        bestTotal = std::min(bestTotal, totalMs);
    }
    double bestProcess = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Numbers 3 to 5, since the runs in process have used 0 to 2.
        const QString ours = CopyOurs(root, kRuns + run);
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        // The folders are passed in the order base, ours, theirs, the same as in the call to
        // PlanFolderMerge.
        process.start(QStringLiteral(LWTEXT_PATH),
                      {"merge", "--yes", root + "/base", ours, root + "/theirs"});
        // -1 waits without a limit; the default would give up after 30 seconds and the time would
        // be wrong.
        process.waitForFinished(-1);
        const double ms = timer.nsecsElapsed() / 1e6;
        // The format has no line end of its own: the program's output is printed last and is
        // expected to bring one.
        std::printf("lwtext merge --yes: %.0f ms, exit %d, %s", ms, process.exitCode(),
                    process.readAllStandardOutput().constData());
        bestProcess = std::min(bestProcess, ms);
    }
    std::printf("best of %d: plan %.0f ms, in process %.0f ms, lwtext %.0f ms (goal 2000 ms)\n",
                kRuns, bestPlan, bestTotal, bestProcess);
    return 0;
}
