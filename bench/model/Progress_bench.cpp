// Figures for progress and checks. Goals: the counts of a work folder of 100
// tables of 10,000 entries under 1 s; the changed / unchanged filter over
// 100,000 rows under 50 ms; checking 100,000 changed entries under 100 ms.
#include "Progress.h"
#include "RowFilter.h"
#include "SelectionBenchFolder.h"
#include "TextChecks.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace selection_bench;

// Builds two kinds of work folder and times the code that counts, filters and checks their
// entries. The progress benchmark makes its own folder of many tables and reads it from disk in
// each iteration. The others open the single large file of the shared selection folder before
// their loop, so loading stays out of their figures. Each loop leaves its last result in a
// variable that becomes a counter after the loop, which shows whether the timed call found the
// amount of work expected.
constexpr int kTables = 100;
constexpr int kTableEntries = 10000;

// 100 data files of 10,000 entries beside their originals; every other entry
// of each table is translated.
class ProgressFolder {
  public:
    ProgressFolder() {
        ok_ = dir_.isValid();
        for (int t = 0; t < kTables && ok_; ++t) {
            TextTable current;
            TextTable original;
            // SixByteKey goes with the key length of 6 that MakeEntry gives each entry. Both
            // tables get the same settings and keys, so only the texts differ.
            current.LeadValue = original.LeadValue = 1;
            current.Kind = original.Kind = SixByteKey;
            for (int i = 0; i < kTableEntries; ++i) {
                original.Append(MakeEntry(i, OriginalText(i)));
                // Even positions get a text that differs from the original, so 5,000 of 10,000
                // entries differ in a table and 500,000 of 1,000,000 in the folder.
                current.Append(MakeEntry(i, i % 2 == 0 ? CurrentText(i) : OriginalText(i)));
            }
            // The table number is padded to four digits: table 7 becomes 0007-0001_0_0.dat.
            const QString name =
                QDir(dir_.path())
                    .filePath(QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0')));
            // A failed save clears ok_, which also ends the outer loop.
            ok_ = SaveTextTableFile(name, current) &&
                  SaveTextTableFile(name + QStringLiteral(".org"), original);
        }
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

void BM_FolderProgress_100Tables10000Entries(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; being
    // static, the folder is written only once.
    static ProgressFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    ProgressTotal total;
    for (auto _ : state) {
        total = SumProgress(FolderProgress(folder.path()));
    }
    state.counters["entries"] = static_cast<double>(total.entries);
    state.counters["changed"] = static_cast<double>(total.changed);
}
BENCHMARK(BM_FolderProgress_100Tables10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<TextSelection> Opened(benchmark::State& state) {
    auto selection = std::make_unique<TextSelection>();
    // Folder() has to run first: kFileName is a bare name, found only once the work folder is the
    // current directory.
    if (!Folder().ok() || selection->OpenSelection(kFileName, nullptr) != OpenResult::Opened) {
        // No return is needed here, because a state skipped before its loop runs no iterations.
        state.SkipWithError("the work folder could not be made or opened");
    }
    return selection;
}

void Filter(benchmark::State& state, RowFilter filter, const QString& keyword) {
    const auto selection = Opened(state);
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<SelectionRow> built = BuildFilteredRows(*selection, keyword, filter);
        rows = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Filter_Changed(benchmark::State& state) {
    Filter(state, RowFilter::Translated, QString());
}
void BM_Filter_Unchanged(benchmark::State& state) {
    Filter(state, RowFilter::Untranslated, QString());
}
void BM_Filter_ChangedWithKeyword(benchmark::State& state) {
    // Four texts hold "Needle" (entries 7, 25007, 50007 and 75007), with a capital N, so hits
    // depend on a search that ignores case.
    Filter(state, RowFilter::Translated, QStringLiteral("needle"));
}
void BM_Filter_Problems(benchmark::State& state) {
    Filter(state, RowFilter::Problems, QString());
}
BENCHMARK(BM_Filter_Changed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Unchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_ChangedWithKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Problems)->Unit(benchmark::kMillisecond);

// Every entry of the selection differs from its original, so every one is checked.
void BM_CheckTables_100000Changed(benchmark::State& state) {
    const auto selection = Opened(state);
    qsizetype problems = 0;
    for (auto _ : state) {
        const QList<EntryProblem> found =
            CheckTables(selection->OriginalTable(), selection->CurrentTable());
        problems = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckTables_100000Changed)->Unit(benchmark::kMillisecond);

void BM_CountChanged_100000(benchmark::State& state) {
    const auto selection = Opened(state);
    int changed = 0;
    for (auto _ : state) {
        changed = CountChanged(*selection);
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_CountChanged_100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
