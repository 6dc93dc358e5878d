// Figures for the text selection model on a selection of 100,000 entries:
// opening, building rows for three kinds of keyword, and a replace-all edit
// that touches 10,000 entries and its undo. Goal: each under 50 ms.
#include "SelectionBenchFolder.h"
#include "TextSelection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace selection_bench;

std::unique_ptr<TextSelection> Opened(benchmark::State& state) {
    auto selection = std::make_unique<TextSelection>();
    if (!Folder().ok() || selection->OpenSelection(kFileName, nullptr) != OpenResult::Opened ||
        selection->Count() != kEntries) {
        state.SkipWithError("the work folder could not be made or opened");
    }
    return selection;
}

void BM_OpenSelection(benchmark::State& state) {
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
        const EditOutcome outcome = selection->ApplyEdit(1, kShared, texts[flip], true);
        touched = outcome.positions.size();
        flip ^= 1;
    }
    state.counters["entries"] = static_cast<double>(touched);
}
BENCHMARK(BM_ApplyEdit_ReplaceAll10000)->Unit(benchmark::kMillisecond);

// A replace-all of 10,000 entries, then its undo: the time of the undo, and
// what the history holds against the table (units of text; the history keeps
// only the entries its steps set, sharing their texts with the table).
void BM_Undo_ReplaceAll10000(benchmark::State& state) {
    const auto selection = Opened(state);
    qsizetype tableUnits = 0;
    for (int i = 0; i < selection->Count(); ++i) {
        tableUnits += selection->CurrentText(i).size();
    }
    qsizetype undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        selection->ApplyEdit(1, kShared, QStringLiteral("門は夜明けに開く。"), true);
        state.ResumeTiming();
        undone = selection->Undo().positions.size();
    }
    state.counters["entries"] = static_cast<double>(undone);
    state.counters["historyUnits"] = static_cast<double>(selection->History().HeldUnits());
    state.counters["tableUnits"] = static_cast<double>(tableUnits);
}
BENCHMARK(BM_Undo_ReplaceAll10000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
