#include "OriginalMatcher.h"

#include "Similarity.h"

#include <algorithm>

namespace {

constexpr int kGram = 3;

uint64_t GramAt(const QString& text, qsizetype i) {
    return (uint64_t{text[i].unicode()} << 32) | (uint64_t{text[i + 1].unicode()} << 16) |
           uint64_t{text[i + 2].unicode()};
}

// Each trigram of `text` once, with how often it occurs.
std::unordered_map<uint64_t, int> GramCounts(const QString& text) {
    std::unordered_map<uint64_t, int> counts;
    for (qsizetype i = 0; i + kGram <= text.size(); ++i) {
        ++counts[GramAt(text, i)];
    }
    return counts;
}

// The largest distance that still scores `minScore` for a longer length `n`.
int DistanceLimit(int n, int minScore) {
    return (n * (kFullScore - minScore)) / kFullScore;
}

// The trigrams two texts of longer length n share when d <= limit.
int SharedGramFloor(int n, int limit) {
    return n - (kGram - 1) - kGram * limit;
}

int ScoreOf(int n, int distance) {
    return n == 0 ? kFullScore : (kFullScore * (n - distance)) / n;
}

}  // namespace

int BoundedDistance(const QString& a, const QString& b, int limit) {
    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    const int over = limit + 1;
    if (std::abs(la - lb) > limit) {
        return over;
    }
    std::vector<int> prev(static_cast<size_t>(lb) + 1, over);
    std::vector<int> cur(static_cast<size_t>(lb) + 1, over);
    for (int j = 0; j <= std::min(lb, limit); ++j) {
        prev[j] = j;
    }
    for (int i = 1; i <= la; ++i) {
        const int low = std::max(1, i - limit);
        const int high = std::min(lb, i + limit);
        cur[low - 1] = low == 1 ? std::min(i, over) : over;
        int rowBest = cur[low - 1];
        for (int j = low; j <= high; ++j) {
            const int substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int value = std::min({prev[j] + 1, cur[j - 1] + 1, substitute, over});
            cur[j] = value;
            rowBest = std::min(rowBest, value);
        }
        // Cells right of the band were never reached by an earlier row and
        // still hold `over`, as the next row needs them to.
        if (rowBest > limit) {
            return over;
        }
        std::swap(prev, cur);
    }
    return std::min(prev[lb], over);
}

OriginalMatcher::OriginalMatcher(const QStringList& texts)
    : texts_(texts), shared_(static_cast<size_t>(texts.size()), 0) {
    for (int index = 0; index < texts_.size(); ++index) {
        const int length = static_cast<int>(texts_[index].size());
        if (length >= static_cast<int>(byLength_.size())) {
            byLength_.resize(static_cast<size_t>(length) + 1);
        }
        byLength_[length].push_back(index);
        for (const auto& [gram, count] : GramCounts(texts_[index])) {
            postings_[gram].push_back({index, count});
        }
    }
}

OriginalMatcher::Match OriginalMatcher::Best(const QString& text, int minScore) const {
    const int la = static_cast<int>(text.size());
    // The length window: |la - lb| <= limit(max(la, lb)).
    const int lowest = la - DistanceLimit(la, minScore);
    int highest = la;
    while (highest + 1 < static_cast<int>(byLength_.size()) &&
           (highest + 1 - la) <= DistanceLimit(highest + 1, minScore)) {
        ++highest;
    }
    std::vector<int> touched;
    for (const auto& [gram, count] : GramCounts(text)) {
        const auto found = postings_.find(gram);
        if (found == postings_.end()) {
            continue;
        }
        for (const Posting& posting : found->second) {
            if (shared_[posting.index] == 0) {
                touched.push_back(posting.index);
            }
            shared_[posting.index] += std::min(count, posting.count);
        }
    }
    Match best;
    auto consider = [&](int index) {
        const QString& candidate = texts_[index];
        const int n = std::max(la, static_cast<int>(candidate.size()));
        if (candidate == text || shared_[index] < SharedGramFloor(n, DistanceLimit(n, minScore))) {
            return;
        }
        const int limit = DistanceLimit(n, minScore);
        const int distance = BoundedDistance(text, candidate, limit);
        if (distance > limit) {
            return;
        }
        const int score = ScoreOf(n, distance);
        if (score > best.score || (score == best.score && index < best.index)) {
            best = {index, score};
        }
    };
    for (int length = std::max(0, lowest);
         length <= highest && length < static_cast<int>(byLength_.size()); ++length) {
        const int n = std::max(la, length);
        // Texts this short need share no trigram at all: try every one.
        const bool everyOne = SharedGramFloor(n, DistanceLimit(n, minScore)) <= 0;
        if (everyOne) {
            for (int index : byLength_[length]) {
                consider(index);
            }
        }
    }
    for (int index : touched) {
        const int length = static_cast<int>(texts_[index].size());
        const int n = std::max(la, length);
        if (length >= lowest && length <= highest &&
            SharedGramFloor(n, DistanceLimit(n, minScore)) > 0) {
            consider(index);
        }
        shared_[index] = 0;
    }
    return best;
}
