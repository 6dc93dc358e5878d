// Figures for writing states beside other programs. Goal: merging the state
// file on disk before a write adds under 5 ms to the write of a 10,000-entry
// file's states (every entry with a record and a note). Also the on-disk check
// before a data file's save.
#include "SelectionBenchFolder.h"
#include "StateFile.h"
#include "StateMerge.h"
#include "TextSelection.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace selection_bench;

constexpr int kStateEntries = 10000;
const QString kName = QStringLiteral("0001-0001_0_0.dat");

// Every entry with a record: a mark on two of three, a note on all.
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

// A data file of 10,000 entries, its original and a full state file.
class MergeFolder {
  public:
    MergeFolder() {
        TextTable current;
        current.LeadValue = original_.LeadValue = 1;
        current.Kind = original_.Kind = SixByteKey;
        for (int i = 0; i < kStateEntries; ++i) {
            original_.Append(MakeEntry(i, OriginalText(i)));
            current.Append(MakeEntry(i, i % 2 == 0 ? CurrentText(i) : OriginalText(i)));
        }
        states_ = FullStates(original_);
        ok_ = dir_.isValid() && SaveTextTableFile(Path(), current) &&
              SaveTextTableFile(Path() + QStringLiteral(".org"), original_) && ResetStates();
    }
    bool ok() const { return ok_; }
    QString Path() const { return QDir(dir_.path()).filePath(kName); }
    QString StatePath() const { return StateFilePathOf(Path()); }
    const EntryStates& States() const { return states_; }
    bool ResetStates() const { return WriteStateFile(StatePath(), states_); }
    // Another program (lwtext note) changes the note of `position`.
    bool NoteOnDisk(int position, int round) const {
        EntryStates disk;
        if (ReadStateFile(StatePath(), disk) != StateFileRead::Read) {
            return false;
        }
        disk.SetNote(position, QStringLiteral("lwtext %1").arg(round), original_.At(position).Text);
        return WriteStateFile(StatePath(), disk);
    }

  private:
    QTemporaryDir dir_;
    TextTable original_;
    EntryStates states_;
    bool ok_ = false;
};

const MergeFolder& Folder10000() {
    static const MergeFolder folder;
    return folder;
}

// The write as it was: the records serialized and written whole, no look at the disk.
void BM_StateWrite10000_WithoutMerge(benchmark::State& state) {
    const MergeFolder& folder = Folder10000();
    if (!folder.ok()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    for (auto _ : state) {
        if (!WriteStateFile(folder.StatePath(), folder.States())) {
            state.SkipWithError("the state file could not be written");
            return;
        }
    }
}
BENCHMARK(BM_StateWrite10000_WithoutMerge)->Unit(benchmark::kMillisecond);

// A mark made in the selection: the file read back and compared, then written.
// `changed`: another program wrote a note before each mark, so the file is
// parsed and merged entry by entry.
void MarkInSelection(benchmark::State& state, bool changed) {
    const MergeFolder& folder = Folder10000();
    if (!folder.ok() || !folder.ResetStates()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    TextSelection selection;
    if (selection.OpenSelection(folder.Path(), nullptr) != OpenResult::Opened) {
        state.SkipWithError("the file did not open");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (changed) {
            state.PauseTiming();
            const bool written = folder.NoteOnDisk(kStateEntries - 1, round);
            state.ResumeTiming();
            if (!written) {
                state.SkipWithError("the other program's write failed");
                return;
            }
        }
        if (!selection.ToggleTranslated(2).refusal.isEmpty()) {
            state.SkipWithError("the mark was refused");
            return;
        }
    }
    state.counters["records"] = selection.States().Size();
}
void BM_StateWrite10000_Mark_DiskUnchanged(benchmark::State& state) {
    MarkInSelection(state, false);
}
void BM_StateWrite10000_Mark_DiskChanged(benchmark::State& state) {
    MarkInSelection(state, true);
}
BENCHMARK(BM_StateWrite10000_Mark_DiskUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateWrite10000_Mark_DiskChanged)->Unit(benchmark::kMillisecond);

// The merge alone, at its worst: every entry changed on both sides.
void BM_MergeStates10000_AllChanged(benchmark::State& state) {
    const EntryStates& base = Folder10000().States();
    EntryStates ours = base;
    EntryStates theirs = base;
    for (int i = 0; i < kStateEntries; ++i) {
        StateRecord mine = *base.Find(i);
        mine.note += QStringLiteral(" (mine)");
        ours.Put(i, mine);
        StateRecord other = *base.Find(i);
        other.mark = EntryMark::Review;
        theirs.Put(i, other);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MergeStates(base, ours, theirs));
    }
}
BENCHMARK(BM_MergeStates10000_AllChanged)->Unit(benchmark::kMillisecond);

// The look at the data file before a save: read and compared with what was read.
void BM_ChangedOnDisk10000(benchmark::State& state) {
    const MergeFolder& folder = Folder10000();
    TextSelection selection;
    if (!folder.ok() || selection.OpenSelection(folder.Path(), nullptr) != OpenResult::Opened) {
        state.SkipWithError("the file did not open");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(selection.ChangedOnDisk());
    }
}
BENCHMARK(BM_ChangedOnDisk10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
