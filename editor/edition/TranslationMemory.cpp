#include "TranslationMemory.h"

#include "Similarity.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

constexpr int kBigramShift = 16;
// Bigram occurrences one edit can take away: the two it overlaps.
constexpr int kBigramsPerEdit = 2;

// A block of the index: at most this many bigram occurrences, so that its
// postings stay within a few megabytes while they are written, and at most
// this many originals, so that a posting (the original's place in the block)
// takes two bytes.
constexpr size_t kBlockBigrams = size_t{1} << 21;
constexpr uint32_t kBlockOriginals = uint32_t{1} << 16;

uint64_t BigramAt(const QString& text, qsizetype i) {
    return (uint64_t{text[i].unicode()} << kBigramShift) | text[i + 1].unicode();
}

// Two texts within distance d share at least this many bigram occurrences
// (each counted as often as both hold it): the longer text's n - 1 bigrams
// less the two each edit can take. At 0 or below it rules nothing out.
int SharedBigramsNeeded(int longest, int distance) {
    return longest - 1 - kBigramsPerEdit * distance;
}

}  // namespace

struct TranslationMemory::Candidate {
    uint32_t id;      // original
    uint32_t shared;  // bigram occurrences shared with the query
};

// What a query has found so far, and the score a newcomer must reach: once
// `limit` different translations score at least s, nothing below s can
// enter the suggestions.
struct TranslationMemory::Found {
    int minScore;
    QList<Suggestion> suggestions;
    QHash<QString, int> best;  // translation -> its best score so far
};

TranslationMemory::TranslationMemory(QList<MemoryOrigin> origins, const QList<MemoryPair>& pairs)
    : origins_(std::move(origins)) {
    std::vector<QString> byFirstUse;   // distinct originals as they first come
    std::vector<qsizetype> kept;       // the pairs kept
    std::vector<uint32_t> originalOf;  // per kept pair: its original, by first use
    kept.reserve(static_cast<size_t>(pairs.size()));
    originalOf.reserve(static_cast<size_t>(pairs.size()));
    originalIds_.reserve(pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const MemoryPair& pair = pairs[i];
        if (pair.original.isEmpty() || pair.source.origin < 0 ||
            pair.source.origin >= origins_.size()) {
            continue;
        }
        auto it = originalIds_.constFind(pair.original);
        if (it == originalIds_.cend()) {
            it = originalIds_.insert(pair.original, static_cast<uint32_t>(byFirstUse.size()));
            byFirstUse.push_back(pair.original);
        }
        kept.push_back(i);
        originalOf.push_back(*it);
    }
    std::vector<uint32_t> newId;
    Renumber(std::move(byFirstUse), newId);
    for (uint32_t& id : originalOf) {
        id = newId[id];
    }
    GroupPairs(pairs, kept, originalOf);
    IndexBigrams();
}

// Orders the originals by length, so that the originals a query's length
// allows are one run of ids and every posting list can be cut to it.
void TranslationMemory::Renumber(std::vector<QString> byFirstUse, std::vector<uint32_t>& newId) {
    size_t longest = 0;
    for (const QString& text : byFirstUse) {
        longest = std::max(longest, static_cast<size_t>(text.size()));
    }
    lengthStart_.assign(longest + 2, 0);
    for (const QString& text : byFirstUse) {
        ++lengthStart_[static_cast<size_t>(text.size()) + 1];
    }
    for (size_t length = 1; length < lengthStart_.size(); ++length) {
        lengthStart_[length] += lengthStart_[length - 1];
    }
    std::vector<uint32_t> next(lengthStart_.begin(), lengthStart_.end() - 1);
    newId.resize(byFirstUse.size());
    originals_.resize(byFirstUse.size());
    for (size_t old = 0; old < byFirstUse.size(); ++old) {
        const uint32_t id = next[static_cast<size_t>(byFirstUse[old].size())]++;
        newId[old] = id;
        originals_[id] = std::move(byFirstUse[old]);
    }
    for (auto it = originalIds_.begin(); it != originalIds_.end(); ++it) {
        *it = newId[*it];
    }
}

void TranslationMemory::GroupPairs(const QList<MemoryPair>& pairs,
                                   const std::vector<qsizetype>& kept,
                                   const std::vector<uint32_t>& originalOf) {
    pairStart_.assign(originals_.size() + 1, 0);
    for (const uint32_t id : originalOf) {
        ++pairStart_[id + 1];
    }
    for (size_t id = 1; id < pairStart_.size(); ++id) {
        pairStart_[id] += pairStart_[id - 1];
    }
    std::vector<uint32_t> next(pairStart_.begin(), pairStart_.end() - 1);
    std::vector<size_t> order(kept.size());  // kept pairs by original, stable
    for (size_t k = 0; k < kept.size(); ++k) {
        order[next[originalOf[k]]++] = k;
    }
    pairs_.reserve(kept.size());
    for (const size_t k : order) {
        const MemoryPair& pair = pairs[kept[k]];
        pairs_.push_back({pair.translation, pair.source});
    }
}

void TranslationMemory::IndexBigrams() {
    uint32_t first = 0;
    size_t grams = 0;
    for (uint32_t id = 0; id < originals_.size(); ++id) {
        grams += static_cast<size_t>(originals_[id].size()) - 1;
        if (grams >= kBlockBigrams || id + 1 - first == kBlockOriginals) {
            IndexBlock(first, id + 1);
            first = id + 1;
            grams = 0;
        }
    }
    if (first < originals_.size()) {
        IndexBlock(first, static_cast<uint32_t>(originals_.size()));
    }
}

void TranslationMemory::IndexBlock(uint32_t first, uint32_t end) {
    Block& block = blocks_.emplace_back();
    block.first = first;
    block.end = end;
    for (uint32_t id = first; id < end; ++id) {
        const QString& text = originals_[id];
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            block.postings.Count(BigramAt(text, i));
        }
    }
    for (uint32_t id = first; id < end; ++id) {
        const QString& text = originals_[id];
        const auto place = static_cast<uint16_t>(id - first);
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            block.postings.Add(BigramAt(text, i), place);
        }
    }
    block.postings.Finish();
}

uint32_t TranslationMemory::FirstOfLength(int length) const {
    if (length <= 0) {
        return 0;
    }
    const size_t at = std::min(static_cast<size_t>(length), lengthStart_.size() - 1);
    return lengthStart_[at];
}

namespace {

// Adds to shared[id - first] what each original of ids [first, end) among the
// postings of `block` (which starts at original `base`) shares of a bigram
// the query holds `times` times.
void AddShared(std::span<const uint16_t> places, uint32_t base, size_t times, uint32_t first,
               uint32_t end, std::vector<uint32_t>& shared) {
    const auto from = static_cast<uint16_t>(std::max(first, base) - base);
    auto it = std::lower_bound(places.begin(), places.end(), from);
    while (it != places.end() && base + *it < end) {
        const uint16_t place = *it;
        size_t held = 0;
        for (; it != places.end() && *it == place; ++it) {
            ++held;
        }
        shared[base + place - first] += static_cast<uint32_t>(std::min(held, times));
    }
}

}  // namespace

// Adds to shared[id - first] the bigram occurrences each original of ids
// [first, end) shares with `text`: a bigram the query holds q times counts
// at most q times.
void TranslationMemory::CountShared(const QString& text, uint32_t first, uint32_t end,
                                    std::vector<uint32_t>& shared) const {
    std::vector<uint64_t> grams;
    grams.reserve(static_cast<size_t>(std::max<qsizetype>(0, text.size() - 1)));
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        grams.push_back(BigramAt(text, i));
    }
    std::sort(grams.begin(), grams.end());
    for (const Block& block : blocks_) {
        if (block.end <= first || block.first >= end) {
            continue;
        }
        for (size_t g = 0; g < grams.size();) {
            size_t times = 1;
            while (g + times < grams.size() && grams[g + times] == grams[g]) {
                ++times;
            }
            AddShared(block.postings.Find(grams[g]), block.first, times, first, end, shared);
            g += times;
        }
    }
}

// The originals that may score at least `minScore` against `text`, those
// sharing the most bigrams first.
std::vector<TranslationMemory::Candidate> TranslationMemory::Candidates(const QString& text,
                                                                        int minScore) const {
    std::vector<Candidate> out;
    const int length = static_cast<int>(text.size());
    const int maxLength = static_cast<int>(lengthStart_.size()) - 2;
    // Lengths a score of minScore allows: a prefix of the longer ones (the
    // allowed distance grows by at most one per unit).
    const int lowest = std::max(1, length - MaxDistanceForScore(length, minScore));
    int highest = length;
    while (highest < maxLength &&
           highest + 1 - length <= MaxDistanceForScore(highest + 1, minScore)) {
        ++highest;
    }
    highest = std::min(highest, maxLength);
    if (lowest > highest) {
        return out;
    }
    const uint32_t first = FirstOfLength(lowest);
    std::vector<uint32_t> shared(FirstOfLength(highest + 1) - first, 0);
    CountShared(text, first, FirstOfLength(highest + 1), shared);
    for (int other = lowest; other <= highest; ++other) {
        const int longest = std::max(length, other);
        const int limit = MaxDistanceForScore(longest, minScore);
        if (std::abs(length - other) > limit) {
            continue;
        }
        const int needed = SharedBigramsNeeded(longest, limit);
        for (uint32_t id = FirstOfLength(other); id < FirstOfLength(other + 1); ++id) {
            if (needed <= 0 || shared[id - first] >= static_cast<uint32_t>(needed)) {
                out.push_back({id, shared[id - first]});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return a.shared != b.shared ? a.shared > b.shared : a.id < b.id;
    });
    return out;
}

void TranslationMemory::Verify(const SuggestionQuery& query, const Candidate& candidate,
                               Found& found) const {
    const QString& other = originals_[candidate.id];
    const int length = static_cast<int>(query.original.size());
    const int longest = std::max(length, static_cast<int>(other.size()));
    const int limit = MaxDistanceForScore(longest, found.minScore);
    const int needed = SharedBigramsNeeded(longest, limit);
    if (std::abs(length - static_cast<int>(other.size())) > limit ||
        (needed > 0 && candidate.shared < static_cast<uint32_t>(needed))) {
        return;
    }
    const int distance = LevenshteinDistanceWithin(query.original, other, limit);
    if (distance > limit) {
        return;
    }
    const int score = static_cast<int>((kFullScore * (longest - distance)) / longest);
    for (uint32_t p = pairStart_[candidate.id]; p < pairStart_[candidate.id + 1]; ++p) {
        const Pair& pair = pairs_[p];
        if (query.exclude && pair.source == *query.exclude) {
            continue;
        }
        found.suggestions.append({score, pair.translation, pair.source});
        int& best = found.best[pair.translation];
        best = std::max(best, score);
    }
    if (found.best.size() >= query.limit) {
        std::vector<int> scores(found.best.cbegin(), found.best.cend());
        const auto kth = scores.begin() + (query.limit - 1);
        std::nth_element(scores.begin(), kth, scores.end(), std::greater<>());
        found.minScore = std::max(found.minScore, *kth);
    }
}

int TranslationMemory::Rank(const MemorySource& source, int preferred) const {
    if (source.origin == preferred) {
        return -1;
    }
    return source.origin;
}

QList<Suggestion> TranslationMemory::Suggest(const SuggestionQuery& query) const {
    if (query.original.isEmpty() || query.limit <= 0) {
        return {};
    }
    Found found{query.minScore, {}, {}};
    for (const Candidate& candidate : Candidates(query.original, query.minScore)) {
        Verify(query, candidate, found);
    }
    const auto key = [&](const Suggestion& s) {
        return std::make_tuple(-s.score, Rank(s.source, query.preferredOrigin), s.source.file,
                               s.source.no);
    };
    std::sort(found.suggestions.begin(), found.suggestions.end(),
              [&](const Suggestion& a, const Suggestion& b) { return key(a) < key(b); });
    QList<Suggestion> best;
    QSet<QString> seen;
    for (const Suggestion& s : found.suggestions) {
        if (best.size() >= query.limit) {
            break;
        }
        if (!seen.contains(s.text)) {
            seen.insert(s.text);
            best.append(s);
        }
    }
    return best;
}

QList<MemoryPair> TranslationMemory::PairsWithOriginal(const QString& original) const {
    QList<MemoryPair> found;
    const auto id = originalIds_.constFind(original);
    if (id != originalIds_.cend()) {
        for (uint32_t p = pairStart_[*id]; p < pairStart_[*id + 1]; ++p) {
            found.append({original, pairs_[p].translation, pairs_[p].source});
        }
    }
    return found;
}
