// Figures for the autosave journal. Goal: the journal of a 10,000-entry table
// written in under 30 ms, and the dialog's part of it (handing the table over)
// far below a keystroke's time, since the write runs on a thread of its own.
#include "AutosaveJournal.h"
#include "SelectionBenchFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace selection_bench;

constexpr int kEntries = 10000;

TextTable TenThousandEntries() {
    TextTable table;
    table.LeadValue = 1;
    table.Kind = SixByteKey;
    for (int i = 0; i < kEntries; ++i) {
        table.Append(MakeEntry(i, CurrentText(i)));
    }
    return table;
}

// Hand-over, serialisation and the safe write, waited for: the whole write.
void BM_JournalWrite_10000Entries(benchmark::State& state) {
    QTemporaryDir dir;
    TextTable table = TenThousandEntries();
    AutosaveJournal journal(QDir(dir.path()).filePath(QStringLiteral("0001-0001_0_0.dat")));
    int round = 0;
    for (auto _ : state) {
        table.At(round++ % kEntries).Text += u'x';  // a change, as between two writes
        journal.Write(table);
        journal.WaitForWrites();
    }
    if (!journal.LastWriteOk()) {
        state.SkipWithError("the journal could not be written");
    }
}
BENCHMARK(BM_JournalWrite_10000Entries)->Unit(benchmark::kMillisecond);

// What the dialog's thread spends: the hand-over alone.
void BM_JournalHandOver_10000Entries(benchmark::State& state) {
    QTemporaryDir dir;
    TextTable table = TenThousandEntries();
    AutosaveJournal journal(QDir(dir.path()).filePath(QStringLiteral("0001-0001_0_0.dat")));
    int round = 0;
    for (auto _ : state) {
        table.At(round++ % kEntries).Text += u'x';
        journal.Write(table);
        state.PauseTiming();
        journal.WaitForWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JournalHandOver_10000Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
