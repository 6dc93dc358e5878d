// Figures for the translation memory. Goals with 300,000 pairs: built in under
// 1.5 s off the UI thread; one query for a text of up to 200 units under
// 30 ms; the memory under 300 MB.
#include "MemoryService.h"
#include "MemorySources.h"
#include "SelectionBenchFolder.h"
#include "TranslationMemory.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>

namespace {

constexpr int kPairs = 300000;
constexpr int kTables = 30;
// 300,000 / 30 = 10,000 without a remainder; with one, the work folder would hold fewer pairs than
// the corpus.
constexpr int kTableEntries = kPairs / kTables;
constexpr int kVocabulary = 3000;
constexpr int kQueries = 200;
constexpr int kMaxQueryLength = 200;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// Sentences from a vocabulary of invented words, a third of them variants of
// an earlier one (a game repeats itself), up to 200 units long.
class Corpus {
  public:
    // The words have to be there before the first Sentence(), which picks from them. The fixed
    // seed makes the corpus the same on every start.
    Corpus() : random_(2026) {
        for (int w = 0; w < kVocabulary; ++w) {
            QString word;
            // 2 to 9 letters, as bounded(8) gives 0 to 7. Sentence() relies on this upper limit
            // for its length.
            const int length = 2 + random_.bounded(8);
            for (int i = 0; i < length; ++i) {
                word += QChar(u'a' + random_.bounded(26));
            }
            words_.append(word);
        }
        for (int i = 0; i < kPairs; ++i) {
            // Entries 3, 6, 9 and so on are variants of an entry drawn from 0 to i - 1, which may
            // be a variant itself. The test for i > 0 makes entry 0 a sentence, as there is
            // nothing before it to vary.
            originals_.append(i > 0 && i % 3 == 0 ? Variant(originals_[random_.bounded(i)])
                                                  : Sentence());
        }
    }
    QString Sentence() {
        QString text;
        const int count = 2 + random_.bounded(20);
        // Stops adding words at 188 units. A text of 187 can still take a space and a word of nine
        // letters, which makes 197, and the full stop makes 198, so a sentence stays within 200.
        for (int i = 0; i < count && text.size() < kMaxQueryLength - 12; ++i) {
            text += (i ? QStringLiteral(" ") : QString()) + words_[random_.bounded(kVocabulary)];
        }
        return text + u'.';
    }
    QString Variant(const QString& base) {
        QString text = base;
        // The upper bound is excluded, so there are one to five replacements. They keep the length
        // and may hit a space, the full stop or the same place twice; a letter may even be
        // replaced by itself, so a variant can equal its base.
        for (int e = random_.bounded(1, 6); e > 0 && !text.isEmpty(); --e) {
            text[random_.bounded(static_cast<int>(text.size()))] =
                QChar(u'a' + random_.bounded(26));
        }
        return text.left(kMaxQueryLength);
    }
    // Numbers the pairs through and spreads them over file names by kTableEntries: pair 12,345
    // gets the file 1-0001_0_0.dat and the number 12,346.
    QList<MemoryPair> Pairs() const {
        QList<MemoryPair> pairs;
        for (int i = 0; i < originals_.size(); ++i) {
            pairs.append({originals_[i],
                          QStringLiteral("訳文その%1").arg(i),
                          {0, QStringLiteral("%1-0001_0_0.dat").arg(i / kTableEntries), i + 1}});
        }
        return pairs;
    }
    // Half the queries are new sentences and half are variants of stored originals, so the second
    // half has close matches to find. They come from the corpus's own generator, so a second call
    // gives other queries.
    QStringList Queries() {
        QStringList queries;
        for (int q = 0; q < kQueries; ++q) {
            queries.append(q % 2 ? Sentence() : Variant(originals_[random_.bounded(kPairs)]));
        }
        return queries;
    }
    const QStringList& Originals() const { return originals_; }

  private:
    QRandomGenerator random_;
    QStringList words_;
    QStringList originals_;
};

// Built on the first call and then shared by all the benchmarks. BM_BuildIndex and
// BM_BuildFromWorkFolder call it before their loops, so making the corpus is in neither their
// times nor their memory figures.
Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

// The process's resident memory as Linux reports it, in kB: "VmRSS: 204800 kB" gives 200. Where
// the file cannot be read the result is 0, and the differences taken from it are 0 as well.
double ResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void BM_BuildIndex(benchmark::State& state) {
    // Made before the loop, so that neither the time nor the growth in memory includes making the
    // pairs.
    const QList<MemoryPair> pairs = TheCorpus().Pairs();
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        auto memory = std::make_unique<TranslationMemory>(
            QList<MemoryOrigin>{{QStringLiteral("Ashen Crown"), false}}, pairs);
        // Set anew in every iteration, so the last one's growth is what gets reported.
        state.counters["index_MB"] = ResidentMegabytes() - before;
        benchmark::DoNotOptimize(memory->PairCount());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}
// CPU time of every thread of the process: the build runs on the service's.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    // User and system time together, so the cost of reading files counts as well.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of the calling thread alone, for work done in the caller such as one Suggest().
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// A fixed count, as a build is too long to let the library search for a number of iterations.
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole build as the editor runs it: 30 tables of 10,000 translated
// entries read with their originals, on the service's own thread.
void BM_BuildFromWorkFolder(benchmark::State& state) {
    QTemporaryDir dir;
    const QStringList& originals = TheCorpus().Originals();
    bool ok = dir.isValid();
    // The files are written before the measured loop; the first failure ends the writing.
    for (int t = 0; t < kTables && ok; ++t) {
        TextTable current;
        TextTable original;
        current.LeadValue = original.LeadValue = 1;
        current.Kind = original.Kind = SixByteKey;
        for (int i = 0; i < kTableEntries; ++i) {
            // The position in the whole corpus: entry 5 of table 2 is 20,005. The keys use i
            // instead and start again in every file.
            const int n = t * kTableEntries + i;
            original.Append(selection_bench::MakeEntry(i, originals[n]));
            current.Append(selection_bench::MakeEntry(i, QStringLiteral("訳文その%1").arg(n)));
        }
        // Adding 1000 gives four digits without padding, 1000 to 1029.
        const QString name =
            QDir(dir.path()).filePath(QStringLiteral("%1-0001_0_0.dat").arg(t + 1000));
        ok = SaveTextTableFile(name, current) && SaveTextTableFile(name + ".org", original);
    }
    if (!ok) {
        state.SkipWithError("cannot write the work folder");
        return;
    }
    double cpu = 0;
    double megabytes = 0;
    for (auto _ : state) {
        // A service of its own each time, so one build's memory is measured.
        MemoryService service;
        const double before = ResidentMegabytes();
        const double start = ProcessCpuMs();
        service.Rebuild({{{QStringLiteral("Ashen Crown"), dir.path()}}, {}});
        // Rebuild() leaves the work to the service's thread. Without this wait the loop would time
        // only the request, and the CPU time, the memory and Current() would be read too early.
        service.WaitForBuilds();
        cpu += ProcessCpuMs() - start;
        // The largest growth counts: a later build may reuse memory that an earlier one freed and
        // so appear to need less.
        megabytes = std::max(megabytes, ResidentMegabytes() - before);
        state.counters["pairs"] = service.Current()->memory->PairCount();
    }
    state.counters["build_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["memory_MB"] = megabytes;
}
BENCHMARK(BM_BuildFromWorkFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Query(benchmark::State& state) {
    // Built once, outside the loop, so only the queries are timed.
    const TranslationMemory memory({{QStringLiteral("Ashen Crown"), false}}, TheCorpus().Pairs());
    const QStringList queries = TheCorpus().Queries();
    double slowest = 0;
    int found = 0;
    for (auto _ : state) {
        for (const QString& text : queries) {
            const double start = ThreadCpuMs();
            SuggestionQuery query;
            query.original = text;
            found += static_cast<int>(memory.Suggest(query).size());
            // The maximum over every query of every iteration, so a single slow text decides it.
            slowest = std::max(slowest, ThreadCpuMs() - start);
        }
    }
    // An inverted rate is the time for one query: 5 iterations of 200 queries are 1,000, and 2 s
    // for them give 0.002 s each.
    state.counters["query_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations() * queries.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // CPU time: on a loaded machine the wall time of one query is mostly waiting.
    state.counters["slowest_query_cpu_ms"] = slowest;
    // A sum over all the iterations: with five of them, five times what one pass over the queries
    // finds.
    state.counters["suggestions"] = found;
}
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
