#pragma once

#include "GramPostings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// Finds, among many original texts, the one most like a given text that still
// scores at least a threshold (SimilarityScore, over UTF-16 units).
//
// Two texts within distance d keep at least g - 3d of the g trigrams of either
// one (an edit touches at most three of them), each moved by at most d places.
// So every such text holds one of the query's 3d + 1 rarest trigrams near the
// same place: only their posting lists are read, and the common trigrams of a
// game's stock phrases are never walked. A candidate found there is counted
// against the query's trigrams, first through a 256-bit signature of each
// text's trigrams and then one by one, before its distance is computed inside
// a band of width d. The search starts with a small d, where that prefix is
// short, and widens it only as far as a better score could still lie.
class OriginalMatcher {
  public:
    // `texts` in order of preference: on equal scores the earlier one wins.
    explicit OriginalMatcher(const QStringList& texts);

    struct Match {
        int index = -1;  // into the texts; -1: none reaches the threshold
        int score = 0;
    };
    // The best text other than `text` itself that scores at least `minScore`
    // (1 to 100) against `text`. Not reentrant: one search at a time.
    Match Best(const QString& text, int minScore) const;

  private:
    // A trigram with the number of its occurrence in one text (1 for the
    // first), so that a repeated trigram counts as often as it occurs.
    using Token = uint64_t;
    struct Posting {
        int index = 0;     // of the text
        int position = 0;  // of the trigram in it
    };
    using Signature = std::array<uint64_t, 4>;
    struct Query;

    // Verifies the candidates that may lie within `limit` of the query.
    void Search(const Query& query, int limit, int minScore, Match& best) const;
    void Verify(const Query& query, int index, int limit, int minScore, Match& best) const;
    // Whether the text at `index` shares at least `floor` tokens with the query.
    bool SharesAtLeast(const Query& query, int index, int floor) const;

    QStringList texts_;
    GramPostings<Posting> postings_;          // by trigram
    std::vector<Token> tokens_;               // every text's tokens, sorted, one after another
    std::vector<size_t> tokenStart_;          // per text, then one past the end
    std::vector<Signature> signatures_;       // per text: a bit per trigram hash
    std::vector<std::vector<int>> byLength_;  // text indexes by length
    mutable std::vector<uint32_t> seen_;      // per text: the pass that last looked at it
    mutable uint32_t pass_ = 0;
};
