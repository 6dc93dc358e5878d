#include "TranslationMemory.h"

#include "Similarity.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

constexpr int kBigramShift = 16;
// Bigrams each edit can take away from a text's set: the two it overlaps.
constexpr int kBigramsPerEdit = 2;

int RoundUpRatio(int value, int percent) {
    return (value * kFullScore + percent - 1) / percent;
}

}  // namespace

std::vector<uint32_t> DistinctBigrams(QStringView text) {
    std::vector<uint32_t> grams;
    if (text.size() < 2) {
        return grams;
    }
    grams.reserve(static_cast<size_t>(text.size()) - 1);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        grams.push_back((uint32_t{text[i].unicode()} << kBigramShift) | text[i + 1].unicode());
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

TranslationMemory::TranslationMemory(QList<MemoryOrigin> origins, const QList<MemoryPair>& pairs)
    : origins_(std::move(origins)) {
    pairs_.reserve(static_cast<size_t>(pairs.size()));
    for (const MemoryPair& pair : pairs) {
        if (pair.original.isEmpty() || pair.source.origin < 0 ||
            pair.source.origin >= origins_.size()) {
            continue;
        }
        auto it = originalIds_.constFind(pair.original);
        if (it == originalIds_.cend()) {
            it = originalIds_.insert(pair.original, static_cast<int>(originals_.size()));
            originals_.push_back(pair.original);
            pairsOf_.emplace_back();
        }
        pairsOf_[static_cast<size_t>(*it)].push_back(static_cast<int>(pairs_.size()));
        pairs_.push_back({*it, pair.translation, pair.source});
    }
    BuildIndex();
}

void TranslationMemory::BuildIndex() {
    // Two passes over the originals' bigrams: count each bigram's postings,
    // then fill them into one flat array (far less memory than a list each).
    std::vector<uint32_t> counts;
    std::vector<std::vector<uint32_t>> keysOf(originals_.size());
    distinctBigrams_.resize(originals_.size());
    for (size_t id = 0; id < originals_.size(); ++id) {
        const std::vector<uint32_t> grams = DistinctBigrams(originals_[id]);
        distinctBigrams_[id] = static_cast<uint16_t>(std::min<size_t>(grams.size(), UINT16_MAX));
        keysOf[id].reserve(grams.size());
        for (const uint32_t gram : grams) {
            auto it = bigramKeys_.constFind(gram);
            if (it == bigramKeys_.cend()) {
                it = bigramKeys_.insert(gram, static_cast<uint32_t>(counts.size()));
                counts.push_back(0);
            }
            ++counts[*it];
            keysOf[id].push_back(*it);
        }
        const size_t length = static_cast<size_t>(originals_[id].size());
        if (byLength_.size() <= length) {
            byLength_.resize(length + 1);
        }
        byLength_[length].push_back(static_cast<int>(id));
    }
    postingStart_.assign(counts.size() + 1, 0);
    for (size_t key = 0; key < counts.size(); ++key) {
        postingStart_[key + 1] = postingStart_[key] + counts[key];
    }
    postings_.resize(postingStart_.back());
    std::vector<uint32_t> next(postingStart_.begin(), postingStart_.end() - 1);
    for (size_t id = 0; id < keysOf.size(); ++id) {
        for (const uint32_t key : keysOf[id]) {
            postings_[next[key]++] = static_cast<uint32_t>(id);
        }
        std::vector<uint32_t>().swap(keysOf[id]);
    }
}

void TranslationMemory::ScanLength(int length, std::vector<int>& out) const {
    if (length >= 0 && static_cast<size_t>(length) < byLength_.size()) {
        const std::vector<int>& ids = byLength_[static_cast<size_t>(length)];
        out.insert(out.end(), ids.begin(), ids.end());
    }
}

// The originals that may score at least `minScore` against `text`. Edits take
// at most two bigrams each from a text's set, so a candidate within distance d
// shares at least max(bigrams) - 2d of them; lengths where that bound says
// nothing are scanned whole.
std::vector<int> TranslationMemory::Candidates(const QString& text, int minScore) const {
    const int length = static_cast<int>(text.size());
    const int shortest = (length * minScore) / kFullScore;
    const int longest = minScore > 0 ? RoundUpRatio(length, minScore) : INT32_MAX / 2;
    const std::vector<uint32_t> grams = DistinctBigrams(text);
    const int queryGrams = static_cast<int>(grams.size());

    std::vector<int> out;
    std::vector<uint32_t> shared(originals_.size(), 0);
    std::vector<int> touched;
    for (const uint32_t gram : grams) {
        const auto key = bigramKeys_.constFind(gram);
        if (key == bigramKeys_.cend()) {
            continue;
        }
        for (uint32_t p = postingStart_[*key]; p < postingStart_[*key + 1]; ++p) {
            const uint32_t id = postings_[p];
            if (shared[id]++ == 0) {
                touched.push_back(static_cast<int>(id));
            }
        }
    }
    for (const int id : touched) {
        const int other = static_cast<int>(originals_[static_cast<size_t>(id)].size());
        const int limit = MaxDistanceForScore(std::max(length, other), minScore);
        const int needed = std::max(queryGrams, int{distinctBigrams_[static_cast<size_t>(id)]}) -
                           kBigramsPerEdit * limit;
        if (std::abs(length - other) <= limit && needed > 0 &&
            static_cast<int>(shared[static_cast<size_t>(id)]) >= needed) {
            out.push_back(id);
        }
    }
    const int scanEnd = std::min<int>(longest, static_cast<int>(byLength_.size()) - 1);
    for (int other = std::max(shortest, 1); other <= scanEnd; ++other) {
        const int limit = MaxDistanceForScore(std::max(length, other), minScore);
        if (queryGrams - kBigramsPerEdit * limit <= 0) {
            ScanLength(other, out);  // also takes those touched above with needed <= 0
        }
    }
    const auto exact = originalIds_.constFind(text);
    if (exact != originalIds_.cend()) {
        out.push_back(*exact);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int TranslationMemory::Rank(const MemorySource& source, int preferred) const {
    if (source.origin == preferred) {
        return -1;
    }
    return source.origin;
}

QList<Suggestion> TranslationMemory::Suggest(const SuggestionQuery& query) const {
    QList<Suggestion> found;
    if (query.original.isEmpty() || query.limit <= 0) {
        return found;
    }
    const int length = static_cast<int>(query.original.size());
    for (const int id : Candidates(query.original, query.minScore)) {
        const QString& other = originals_[static_cast<size_t>(id)];
        const int longest = std::max(length, static_cast<int>(other.size()));
        const int limit = MaxDistanceForScore(longest, query.minScore);
        const int distance = LevenshteinDistanceWithin(query.original, other, limit);
        if (distance > limit) {
            continue;
        }
        const int score = static_cast<int>((kFullScore * (longest - distance)) / longest);
        for (const int p : pairsOf_[static_cast<size_t>(id)]) {
            const Pair& pair = pairs_[static_cast<size_t>(p)];
            if (!query.exclude || !(pair.source == *query.exclude)) {
                found.append({score, pair.translation, pair.source});
            }
        }
    }
    const auto key = [&](const Suggestion& s) {
        return std::make_tuple(-s.score, Rank(s.source, query.preferredOrigin), s.source.file,
                               s.source.no);
    };
    std::sort(found.begin(), found.end(),
              [&](const Suggestion& a, const Suggestion& b) { return key(a) < key(b); });
    QList<Suggestion> best;
    QSet<QString> seen;
    for (const Suggestion& s : found) {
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
        for (const int p : pairsOf_[static_cast<size_t>(*id)]) {
            const Pair& pair = pairs_[static_cast<size_t>(p)];
            found.append({original, pair.translation, pair.source});
        }
    }
    return found;
}
