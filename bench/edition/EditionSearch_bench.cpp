// Figures for the edition-wide search and replace over 100 data files of
// 10,000 entries beside their originals. Goals: the first search, reading
// included, under 2 s; a later search under 300 ms; a replace of 10,000 hits
// over the 100 files under 2 s.
#include "EditionReplace.h"
#include "EditionSearch.h"
#include "SelectionBenchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace selection_bench;

// Writes 100 tables with their originals to a temporary folder, then times searches and a replace
// across all of them. Folder() builds the set once and the benchmarks share it. The first-search
// benchmark loads the texts anew in each pass, while the later-search ones load them before timing
// and only refresh them in the loop. The replace changes the shared files on disk, so it puts the
// saved bytes back before a pass and is registered after the searches.
constexpr int kTables = 100;
constexpr int kTableEntries = 10000;
constexpr int kTermEvery = 100;  // entries that hold the term: 100 per table
const QString kTerm = QStringLiteral("Ember Potion");

QString TableName(int t) {
    return QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0'));
}

// The tables, and their bytes to put back after a replace.
class SearchFolder {
  public:
    SearchFolder() {
        ok_ = dir_.isValid();
        for (int t = 0; t < kTables && ok_; ++t) {
            TextTable current;
            TextTable original;
            current.LeadValue = original.LeadValue = 1;
            current.Kind = original.Kind = SixByteKey;
            for (int i = 0; i < kTableEntries; ++i) {
                const QString text = CurrentText(i);
                // Entries 0, 100, 200 and so on to 9,900 get the term in front of their usual
                // text, which makes 10,000 entries over the 100 tables.
                current.Append(MakeEntry(i, i % kTermEvery == 0 ? kTerm + u' ' + text : text));
                original.Append(MakeEntry(i, OriginalText(i)));
            }
            const QString path = QDir(dir_.path()).filePath(TableName(t));
            ok_ = SaveTextTableFile(path, current) &&
                  SaveTextTableFile(path + QStringLiteral(".org"), original);
            QFile file(path);
            // The saved file is read back at once, so bytes_ holds exactly what is on disk, at the
            // same index as the table's number. After a failure the loop stops and bytes_ is
            // short; ok() is then false, and the benchmarks run no passes that would use it.
            ok_ = ok_ && file.open(QIODevice::ReadOnly);
            bytes_.append(file.readAll());
        }
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    // Rewrites the data files and leaves the originals alone. It stops at the first file that
    // fails, so on false some tables may be restored and others not.
    bool PutBack() const {
        for (int t = 0; t < kTables; ++t) {
            QFile file(QDir(dir_.path()).filePath(TableName(t)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes_[t]) != bytes_[t].size()) {
                return false;
            }
        }
        return true;
    }

  private:
    QTemporaryDir dir_;
    QList<QByteArray> bytes_;
    bool ok_ = false;
};

SearchFolder& Folder(benchmark::State& state) {
    static SearchFolder folder;
    if (!folder.ok()) {
        // This skips the timed loop but does not leave the benchmark: the caller still gets the
        // folder and runs its own setup and counters.
        state.SkipWithError("the work folder could not be made");
    }
    return folder;
}

void Count(benchmark::State& state, const SearchResult& result) {
    state.counters["hits"] = static_cast<double>(result.hits.size());
    state.counters["files"] = result.files;
}

void FirstSearch(benchmark::State& state, const QString& pattern, MatchOptions options) {
    const SearchFolder& folder = Folder(state);
    SearchResult result;
    for (auto _ : state) {
        // Built inside the loop so that no texts carry over from the pass before; the time
        // includes reading the files and freeing the texts again.
        EditionTexts texts(folder.path());
        texts.Refresh();
        result = SearchEdition(texts, TextMatcher(pattern, options), SearchScope::Both);
    }
    // Counted after the loop, so the counters describe the last pass and add nothing to the time.
    Count(state, result);
}

void LaterSearch(benchmark::State& state, const QString& pattern, MatchOptions options) {
    const SearchFolder& folder = Folder(state);
    EditionTexts texts(folder.path());
    // The reading happens here, untimed, so that the passes below start with the texts in memory.
    texts.Refresh();
    SearchResult result;
    for (auto _ : state) {
        texts.Refresh();  // looks at every file; reads none
        result = SearchEdition(texts, TextMatcher(pattern, options), SearchScope::Both);
    }
    Count(state, result);
}

void BM_FirstSearch_Literal(benchmark::State& state) {
    FirstSearch(state, QStringLiteral("ember potion"), {});
}
void BM_LaterSearch_Literal(benchmark::State& state) {
    LaterSearch(state, QStringLiteral("ember potion"), {});
}
void BM_LaterSearch_CaseCounts(benchmark::State& state) {
    // The pattern is the term with its capitals as stored, unlike the lower-case pattern of the
    // literal searches.
    LaterSearch(state, kTerm, {true, false});
}
void BM_LaterSearch_Regex(benchmark::State& state) {
    LaterSearch(state, QStringLiteral("(\\w+) potion"), {false, true});
}
// Half of all entries: the cost of a short, common term.
void BM_LaterSearch_HalfTheEntries(benchmark::State& state) {
    LaterSearch(state, QStringLiteral("hero"), {});
}
// Without UseRealTime the library goes by the main thread's CPU time, which leaves out waiting for
// files and work done in other threads. The goals are about the time a user waits.
BENCHMARK(BM_FirstSearch_Literal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaterSearch_Literal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaterSearch_CaseCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaterSearch_Regex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaterSearch_HalfTheEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The replace as the dialog runs it: plan from the ticked hits, record the
// files in the history, write them with their backups.
void BM_Replace_10000HitsIn100Files(benchmark::State& state) {
    const SearchFolder& folder = Folder(state);
    const TextMatcher matcher(kTerm, {true, false});
    qsizetype changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The new wording does not contain the term, so without this a second pass would find
        // nothing to replace. Restoring, reading and searching stay outside the timed part;
        // planning and applying are inside it.
        if (!folder.PutBack()) {
            state.SkipWithError("the tables could not be put back");
            // SkipWithError does not end a loop that is already running, so the break is needed to
            // keep the pass from going on.
            break;
        }
        EditionTexts texts(folder.path());
        texts.Refresh();
        QList<EntryRef> targets;
        // Only the current texts are searched, since those are what a replace changes; a hit in an
        // original would give a target with nothing to edit.
        for (const SearchHit& hit : SearchEdition(texts, matcher, SearchScope::Current).hits) {
            targets.append({hit.file, hit.number});
        }
        state.ResumeTiming();
        const ReplacePlan plan =
            PlanReplace(folder.path(), targets, matcher, QStringLiteral("火の薬"));
        const ReplaceOutcome outcome = ApplyReplace(folder.path(), plan);
        if (outcome.status != ReplaceStatus::Replaced) {
            state.SkipWithError("the replace failed");
            break;
        }
        changed = plan.changed.size();
    }
    state.counters["changed"] = static_cast<double>(changed);
}
// Keep this last: the tables stay replaced after its final pass, and benchmarks run in the order
// they are registered, so a search placed below would miss the term.
BENCHMARK(BM_Replace_10000HitsIn100Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
