#include "OriginalMatcher.h"

#include "Similarity.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace {

constexpr int kGram = 3;
constexpr int kOccurrenceBits = 16;
constexpr uint64_t kLastOccurrence = (uint64_t{1} << kOccurrenceBits) - 1;
// The first pass looks for texts this close; most carried texts are.
constexpr int kFirstLimit = 2;

uint64_t GramAt(const QString& text, qsizetype i) {
    return (uint64_t{text[i].unicode()} << 32) | (uint64_t{text[i + 1].unicode()} << 16) |
           uint64_t{text[i + 2].unicode()};
}

// Each trigram of `text` tagged with its occurrence number, in text order.
std::vector<uint64_t> TokensOf(const QString& text) {
    std::vector<uint64_t> tokens;
    std::unordered_map<uint64_t, uint64_t> seen;
    for (qsizetype i = 0; i + kGram <= text.size(); ++i) {
        const uint64_t gram = GramAt(text, i);
        const uint64_t occurrence = std::min(++seen[gram], kLastOccurrence);
        tokens.push_back((gram << kOccurrenceBits) | occurrence);
    }
    return tokens;
}

constexpr int kSignatureBits = 256;

// Which bit of a signature a trigram sets: the top bits of a multiplicative hash.
int SignatureBit(uint64_t gram) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    return static_cast<int>((gram * kMultiplier) >> 56) % kSignatureBits;
}

// The largest distance that still scores `minScore` for a longer length `n`.
int DistanceLimit(int n, int minScore) {
    return (n * (kFullScore - minScore)) / kFullScore;
}

int ScoreOf(int n, int distance) {
    return n == 0 ? kFullScore : (kFullScore * (n - distance)) / n;
}

int GramCount(int length) {
    return std::max(0, length - kGram + 1);
}

}  // namespace

struct OriginalMatcher::Query {
    const QString& text;
    int length;
    int lowest;  // the length window of texts that may reach minScore
    int highest;
    std::vector<int> byRarity;  // the query's trigram positions, rarest trigram first
    std::vector<Token> sorted;  // its tokens, in token order
    Signature signature;
};

OriginalMatcher::OriginalMatcher(const QStringList& texts)
    : texts_(texts), seen_(static_cast<size_t>(texts.size()), 0) {
    tokenStart_.reserve(static_cast<size_t>(texts_.size()) + 1);
    for (int index = 0; index < texts_.size(); ++index) {
        const int length = static_cast<int>(texts_[index].size());
        if (length >= static_cast<int>(byLength_.size())) {
            byLength_.resize(static_cast<size_t>(length) + 1);
        }
        byLength_[length].push_back(index);
        for (int i = 0; i + kGram <= length; ++i) {
            postings_.Count(GramAt(texts_[index], i));
        }
        Signature signature{};
        for (int i = 0; i + kGram <= length; ++i) {
            const int bit = SignatureBit(GramAt(texts_[index], i));
            signature[bit / 64] |= uint64_t{1} << (bit % 64);
        }
        signatures_.push_back(signature);
        std::vector<Token> tokens = TokensOf(texts_[index]);
        std::sort(tokens.begin(), tokens.end());
        tokenStart_.push_back(tokens_.size());
        tokens_.insert(tokens_.end(), tokens.begin(), tokens.end());
    }
    tokenStart_.push_back(tokens_.size());
    for (int index = 0; index < texts_.size(); ++index) {
        for (int i = 0; i + kGram <= texts_[index].size(); ++i) {
            postings_.Add(GramAt(texts_[index], i), {index, i});
        }
    }
    postings_.Finish();
}

bool OriginalMatcher::SharesAtLeast(const Query& query, int index, int floor) const {
    // A trigram whose bit the other text lacks is missing from it: each such
    // bit stands for at least one token that cannot be shared.
    const Signature& other = signatures_[index];
    int queryOnly = 0;
    int otherOnly = 0;
    for (size_t word = 0; word < other.size(); ++word) {
        queryOnly += std::popcount(query.signature[word] & ~other[word]);
        otherOnly += std::popcount(other[word] & ~query.signature[word]);
    }
    const int otherCount = static_cast<int>(tokenStart_[index + 1] - tokenStart_[index]);
    const int queryCount = static_cast<int>(query.sorted.size());
    if (queryCount - queryOnly < floor || otherCount - otherOnly < floor) {
        return false;
    }
    // Count the query's tokens the other text lacks, and stop once too many do.
    int missesLeft = queryCount - floor;
    auto b = tokens_.begin() + static_cast<std::ptrdiff_t>(tokenStart_[index]);
    const auto bEnd = tokens_.begin() + static_cast<std::ptrdiff_t>(tokenStart_[index + 1]);
    for (Token token : query.sorted) {
        while (b != bEnd && *b < token) {
            ++b;
        }
        if (b != bEnd && *b == token) {
            ++b;
        } else if (--missesLeft < 0) {
            return false;
        }
    }
    return true;
}

void OriginalMatcher::Verify(const Query& query, int index, int limit, int minScore,
                             Match& best) const {
    if (seen_[index] == pass_) {
        return;
    }
    seen_[index] = pass_;
    const QString& candidate = texts_[index];
    const int length = static_cast<int>(candidate.size());
    if (length < query.lowest || length > query.highest) {
        return;
    }
    const int n = std::max(query.length, length);
    const int within = std::min(limit, DistanceLimit(n, minScore));
    if (std::abs(query.length - length) > within) {
        return;
    }
    const int floor = std::max(GramCount(query.length), GramCount(length)) - kGram * within;
    if ((floor > 0 && !SharesAtLeast(query, index, floor)) || candidate == query.text) {
        return;
    }
    const int distance = LevenshteinDistanceWithin(query.text, candidate, within);
    if (distance > within) {
        return;
    }
    const int score = ScoreOf(n, distance);
    if (score > best.score || (score == best.score && index < best.index)) {
        best = {index, score};
    }
}

void OriginalMatcher::Search(const Query& query, int limit, int minScore, Match& best) const {
    ++pass_;
    const size_t prefix = static_cast<size_t>(kGram * limit + 1);
    if (prefix > query.byRarity.size()) {
        // Texts this near may share no trigram at all: try every one.
        for (int length = std::max(0, query.lowest);
             length <= query.highest && length < static_cast<int>(byLength_.size()); ++length) {
            for (int index : byLength_[length]) {
                Verify(query, index, limit, minScore, best);
            }
        }
        return;
    }
    for (size_t i = 0; i < prefix; ++i) {
        const int position = query.byRarity[i];
        for (const Posting& posting : postings_.Find(GramAt(query.text, position))) {
            if (std::abs(posting.position - position) <= limit) {
                Verify(query, posting.index, limit, minScore, best);
            }
        }
    }
}

OriginalMatcher::Match OriginalMatcher::Best(const QString& text, int minScore) const {
    Query query{text, static_cast<int>(text.size()), 0, 0, {}, TokensOf(text), {}};
    query.lowest = query.length - DistanceLimit(query.length, minScore);
    query.highest = query.length;
    while (query.highest + 1 < static_cast<int>(byLength_.size()) &&
           (query.highest + 1 - query.length) <= DistanceLimit(query.highest + 1, minScore)) {
        ++query.highest;
    }
    std::sort(query.sorted.begin(), query.sorted.end());
    std::vector<size_t> frequency;
    for (int i = 0; i + kGram <= query.length; ++i) {
        frequency.push_back(postings_.Find(GramAt(text, i)).size());
        query.byRarity.push_back(i);
        const int bit = SignatureBit(GramAt(text, i));
        query.signature[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    std::stable_sort(query.byRarity.begin(), query.byRarity.end(),
                     [&](int a, int b) { return frequency[a] < frequency[b]; });

    // The farthest any text in the window may lie and still reach a score.
    auto reach = [&](int score) { return DistanceLimit(query.highest, score); };
    Match best;
    int limit = std::min(kFirstLimit, reach(minScore));
    for (;;) {
        Search(query, limit, minScore, best);
        const int needed = reach(best.index < 0 ? minScore : best.score);
        if (needed <= limit) {
            return best;
        }
        // With a match in hand, only as far as an equal score could lie.
        limit = best.index < 0 ? std::min(needed, 2 * limit + 1) : needed;
    }
}
