#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Finds, among many original texts, the one most like a given text that still
// scores at least a threshold (SimilarityScore, over UTF-16 units). A score of
// s needs a distance d <= n (100 - s) / 100 for the longer length n, so the
// length difference alone rules out most texts, the trigrams two texts share
// (at least n - 2 - 3d of them) rule out most of the rest, and the distance of
// what is left is computed inside a band of width d only.
class OriginalMatcher {
  public:
    // `texts` in order of preference: on equal scores the earlier one wins.
    explicit OriginalMatcher(const QStringList& texts);

    struct Match {
        int index = -1;  // into the texts; -1: none reaches the threshold
        int score = 0;
    };
    // The best text other than `text` itself that scores at least `minScore`
    // (1 to 100) against `text`.
    Match Best(const QString& text, int minScore) const;

  private:
    struct Posting {
        int index;
        int count;  // how often the trigram occurs in that text
    };
    QStringList texts_;
    std::unordered_map<uint64_t, std::vector<Posting>> postings_;
    std::vector<std::vector<int>> byLength_;  // text indexes by length
    mutable std::vector<int> shared_;         // trigram counts of one query
};

// The Levenshtein distance of `a` and `b` when it is at most `limit`, and
// limit + 1 otherwise.
int BoundedDistance(const QString& a, const QString& b, int limit);
