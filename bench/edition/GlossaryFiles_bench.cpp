// Figures for the glossary's files: reading and writing 10,000 terms as TBX
// and as CSV, as the edit dialog, the checks and lwtext do at each start.
#include "Glossary.h"

#include <benchmark/benchmark.h>

namespace {

// Makes a glossary of 10,000 sources in memory and times reading and writing it as TBX and reading
// it as CSV. The input of the readers comes from the matching writers, made before the timed loop,
// so a change to a writer also changes what its reader is measured on.
constexpr int kTerms = 10000;
constexpr int kSecondTargetEvery = 3;
constexpr int kForbiddenEvery = 10;

Glossary BenchGlossary() {
    Glossary glossary;
    for (int i = 0; i < kTerms; ++i) {
        GlossaryTerm term;
        term.source = QStringLiteral("Ember Potion %1").arg(i);
        term.targets.append(QStringLiteral("エンバーポーション%1").arg(i));
        if (i % kSecondTargetEvery == 0) {
            term.targets.append(QStringLiteral("火の薬%1").arg(i));
        }
        // The comma and the quotes force CSV to quote the field and double the quotes inside it,
        // so the reader's slower path is measured too.
        term.note = QStringLiteral("item, \"shop\" %1").arg(i);
        glossary.Put(term);
        if (i % kForbiddenEvery == 0) {
            // Reuses the term, with the same source and note, for a forbidden wording. This
            // happens for 1,000 sources, so Put is called 11,000 times.
            term.status = TermStatus::Forbidden;
            term.targets = {QStringLiteral("燃えさし%1").arg(i)};
            glossary.Put(term);
        }
    }
    return glossary;
}

void BM_ParseTbx_10000Terms(benchmark::State& state) {
    const QByteArray bytes = WriteTbx(BenchGlossary());
    for (auto _ : state) {
        // New in each pass, so that terms do not pile up from one parse to the next.
        Glossary read;
        if (!ParseTbx(bytes, &read).ok) {
            state.SkipWithError("the TBX did not read");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseTbx_10000Terms)->Unit(benchmark::kMillisecond);

void BM_WriteTbx_10000Terms(benchmark::State& state) {
    const Glossary glossary = BenchGlossary();
    for (auto _ : state) {
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(WriteTbx(glossary));
    }
}
BENCHMARK(BM_WriteTbx_10000Terms)->Unit(benchmark::kMillisecond);

void BM_ParseCsv_10000Terms(benchmark::State& state) {
    const QByteArray bytes = WriteGlossaryCsv(BenchGlossary());
    for (auto _ : state) {
        Glossary read;
        // A failed parse ends the benchmark with an error, so that the quick return of a broken
        // read is not reported as a good time.
        if (!ParseGlossaryCsv(bytes, &read).ok) {
            state.SkipWithError("the CSV did not read");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ParseCsv_10000Terms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
