// Figures for the text selection model on a selection of 100,000 entries:
// opening, building rows for three kinds of keyword, and a replace-all edit
// that touches 10,000 entries. Goal: each under 50 ms.
#include "DataFile.h"
#include "ScopedCurrentDirectory.h"
#include "TextSelection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds a table of 100,000 entries and its original, saves both in a temporary folder and times a
// text selection over them. Folder() makes the work folder on first use and the benchmarks share
// it from then on, while Opened() gives a benchmark a selection of its own before its timed loop
// starts. The generated texts decide how many rows a keyword finds and how many entries the edit
// touches, so changing them changes what the figures mean.
constexpr int kEntries = 100000;
constexpr int kSharedEvery = 10;  // every tenth entry shares one original wording
constexpr int kNeedleEvery = 25000;
const QString kFileName = QStringLiteral("0001-0002_3_4.dat");
const QString kShared = QStringLiteral("The gate opens at dawn.");

TextEntry MakeEntry(int i, const QString& text) {
    TextEntry entry;
    entry.KeyLength = 6;
    // The index fills the first three bytes, lowest first, so the keys stay distinct: entry 99,999
    // is 0x01869F and gives 9F 86 01 00 03 00.
    entry.Key = {static_cast<uint8_t>(i & 0xFF),
                 static_cast<uint8_t>((i >> 8) & 0xFF),
                 static_cast<uint8_t>(i >> 16),
                 0,
                 3,
                 0};
    entry.Text = text;
    return entry;
}

QString CurrentText(int i) {
    // Tested before the parity, so entries 7, 25007, 50007 and 75007 hold this line in place of
    // the English one an odd index would get.
    if (i % kNeedleEvery == 7) {
        return QStringLiteral("A hidden Needle lies here, line %1").arg(i);
    }
    return i % 2 == 0 ? QStringLiteral("勇者は北の城へ向かった。第%1章の物語").arg(i)
                      : QStringLiteral("The hero walks north to the castle, part %1").arg(i);
}

QString OriginalText(int i) {
    return i % kSharedEvery == 0 ? kShared : QStringLiteral("Original wording of line %1").arg(i);
}

// One work folder with the data file and its original file, made once.
class WorkFolder {
  public:
    WorkFolder() : inside_(dir_.path()) {
        TextTable current;
        TextTable original;
        current.LeadValue = original.LeadValue = 1;
        current.Kind = original.Kind = SixByteKey;
        for (int i = 0; i < kEntries; ++i) {
            current.Append(MakeEntry(i, CurrentText(i)));
            original.Append(MakeEntry(i, OriginalText(i)));
        }
        ok_ = SaveTextTableFile(kFileName, current) &&
              SaveTextTableFile(kFileName + QStringLiteral(".org"), original);
    }
    bool ok() const { return ok_; }

  private:
    QTemporaryDir dir_;
    // Must stay below dir_: members are built in the order of declaration and this one reads
    // dir_.path(). They are destroyed in reverse, so this scope ends while the folder still
    // exists. kFileName has no folder part, so saving and opening it depend on the current
    // directory.
    ScopedCurrentDirectory inside_;
    bool ok_ = false;
};

WorkFolder& Folder() {
    static WorkFolder folder;
    return folder;
}

std::unique_ptr<TextSelection> Opened(benchmark::State& state) {
    auto selection = std::make_unique<TextSelection>();
    if (!Folder().ok() || selection->OpenSelection(kFileName, nullptr) != OpenResult::Opened ||
        selection->Count() != kEntries) {
        // The error makes the caller's timed loop run no passes. The selection is returned all the
        // same, so callers can use the pointer without a test.
        state.SkipWithError("the work folder could not be made or opened");
    }
    return selection;
}

void BM_OpenSelection(benchmark::State& state) {
    // The result is dropped. The call makes sure the work folder is built, and a failure reported,
    // before timing starts; otherwise the first pass could include writing both tables.
    Opened(state);
    for (auto _ : state) {
        TextSelection selection;
        benchmark::DoNotOptimize(selection.OpenSelection(kFileName, nullptr));
    }
}
BENCHMARK(BM_OpenSelection)->Unit(benchmark::kMillisecond);

void BuildRows(benchmark::State& state, const QString& keyword) {
    const auto selection = Opened(state);
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<SelectionRow> built = selection->BuildRows(keyword);
        rows = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_BuildRows_EmptyKeyword(benchmark::State& state) {
    BuildRows(state, QString());
}
void BM_BuildRows_FewHits(benchmark::State& state) {
    BuildRows(state, QStringLiteral("needle"));
}
void BM_BuildRows_NoHit(benchmark::State& state) {
    BuildRows(state, QStringLiteral("dragon"));
}
void BM_BuildRows_NoHitJapanese(benchmark::State& state) {
    BuildRows(state, QStringLiteral("竜の巣"));
}
BENCHMARK(BM_BuildRows_EmptyKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRows_FewHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRows_NoHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRows_NoHitJapanese)->Unit(benchmark::kMillisecond);

void BM_ApplyEdit_ReplaceAll10000(benchmark::State& state) {
    const auto selection = Opened(state);
    const QString texts[2] = {QStringLiteral("門は夜明けに開く。"), QStringLiteral("Dawn gate")};
    int flip = 0;
    qsizetype touched = 0;
    for (auto _ : state) {
        // The two texts take turns, so a pass does not write the wording that the pass before it
        // left in the entries.
        const EditOutcome outcome = selection->ApplyEdit(1, kShared, texts[flip], true);
        touched = outcome.positions.size();
        flip ^= 1;
    }
    state.counters["entries"] = static_cast<double>(touched);
}
BENCHMARK(BM_ApplyEdit_ReplaceAll10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
