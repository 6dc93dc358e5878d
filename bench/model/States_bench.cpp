// Figures for states and notes. Goals: opening a 10,000-entry file with a
// full state file adds under 20 ms to opening it without one; the counts of
// 100 files of 1,000 entries, each with a full state file (what lwtext stats
// reads), under 300 ms.
#include "Progress.h"
#include "SelectionBenchFolder.h"
#include "StateFile.h"
#include "TextSelection.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace selection_bench;

constexpr int kOpenEntries = 10000;
constexpr int kStatsTables = 100;
constexpr int kStatsEntries = 1000;

// Every entry has a record: every third marked translated, every third in
// review, and all of them with a note.
EntryStates FullStates(const TextTable& original) {
    EntryStates states;
    for (int i = 0; i < original.Count(); ++i) {
        const EntryMark mark = i % 3 == 0   ? EntryMark::Translated
                               : i % 3 == 1 ? EntryMark::Review
                                            : EntryMark::None;
        states.SetMark(i, mark, original.At(i).Text);
        states.SetNote(i, QStringLiteral("note %1: at most 12 characters").arg(i),
                       original.At(i).Text);
    }
    return states;
}

// `tables` data files of `entries` entries beside their originals, every
// other entry translated; with `withStates` each has a full state file.
class StatesFolder {
  public:
    StatesFolder(int tables, int entries, bool withStates) {
        ok_ = dir_.isValid();
        for (int t = 0; t < tables && ok_; ++t) {
            TextTable current;
            TextTable original;
            current.LeadValue = original.LeadValue = 1;
            current.Kind = original.Kind = SixByteKey;
            for (int i = 0; i < entries; ++i) {
                original.Append(MakeEntry(i, OriginalText(i)));
                current.Append(MakeEntry(i, i % 2 == 0 ? CurrentText(i) : OriginalText(i)));
            }
            const QString name =
                QDir(dir_.path())
                    .filePath(QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0')));
            ok_ = SaveTextTableFile(name, current) &&
                  SaveTextTableFile(name + QStringLiteral(".org"), original) &&
                  (!withStates || WriteStateFile(StateFilePathOf(name), FullStates(original)));
        }
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    QString first() const {
        return QDir(dir_.path()).filePath(QStringLiteral("0000-0001_0_0.dat"));
    }

  private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

void Open(benchmark::State& state, const StatesFolder& folder) {
    if (!folder.ok()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    int records = 0;
    for (auto _ : state) {
        TextSelection selection;
        if (selection.OpenSelection(folder.first(), nullptr) != OpenResult::Opened) {
            state.SkipWithError("the file did not open");
            return;
        }
        records = selection.States().Size();
    }
    state.counters["records"] = records;
}

void BM_Open10000_WithoutStateFile(benchmark::State& state) {
    static const StatesFolder folder(1, kOpenEntries, false);
    Open(state, folder);
}
void BM_Open10000_WithFullStateFile(benchmark::State& state) {
    static const StatesFolder folder(1, kOpenEntries, true);
    Open(state, folder);
}
BENCHMARK(BM_Open10000_WithoutStateFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10000_WithFullStateFile)->Unit(benchmark::kMillisecond);

void BM_Stats_100Tables1000EntriesWithStateFiles(benchmark::State& state) {
    static const StatesFolder folder(kStatsTables, kStatsEntries, true);
    if (!folder.ok()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    ProgressTotal total;
    for (auto _ : state) {
        total = SumProgress(FolderProgress(folder.path()));
    }
    state.counters["translated"] = static_cast<double>(total.translated);
    state.counters["review"] = static_cast<double>(total.review);
}
BENCHMARK(BM_Stats_100Tables1000EntriesWithStateFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
