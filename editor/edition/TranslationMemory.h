#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "GramPostings.h"

#include <cstdint>
#include <optional>
#include <vector>

// The translation memory: pairs (original, translation) from every translated
// entry of the work folders and from TMX files, and the exact and near matches
// of an original among them. Built once, then only read: any number of threads
// may query one memory at the same time.

// Where pairs come from, in the order that breaks ties between equal scores:
// the folders first (the editor lists its editions in tab order), then the TMX
// files.
struct MemoryOrigin {
    QString name;  // a folder (edition) name or path, or a TMX file's path
    bool isTmx = false;
};

// One pair's place: an entry of a data file, or a unit of a TMX file.
struct MemorySource {
    int origin = 0;  // index into the memory's origins
    QString file;    // data file name; empty for TMX
    int no = 0;      // 1-based entry number; for TMX the unit's place in the file

    bool operator==(const MemorySource&) const = default;
};

struct MemoryPair {
    QString original;
    QString translation;
    MemorySource source;
};

struct Suggestion {
    int score = 0;
    QString text;
    MemorySource source;

    bool operator==(const Suggestion&) const = default;
};

inline constexpr int kSuggestionLimit = 5;
inline constexpr int kMinSuggestionScore = 70;

struct SuggestionQuery {
    QString original;
    // This origin goes before all others among equal scores (the edition of
    // the entry being edited); -1: the origins' own order.
    int preferredOrigin = -1;
    // The entry being edited never suggests itself.
    std::optional<MemorySource> exclude;
    int limit = kSuggestionLimit;
    int minScore = kMinSuggestionScore;
};

class TranslationMemory {
  public:
    TranslationMemory() = default;
    // Pairs with an empty original are left out; a source's origin must index
    // `origins`, other pairs are left out too.
    TranslationMemory(QList<MemoryOrigin> origins, const QList<MemoryPair>& pairs);

    const QList<MemoryOrigin>& Origins() const { return origins_; }
    int PairCount() const { return static_cast<int>(pairs_.size()); }

    // At most query.limit suggestions scoring at least query.minScore, by
    // score (highest first), then origin, file name and entry number (a TMX
    // unit's place), an order that does not depend on how the index found
    // them; each translation text once, with its first source in that order.
    QList<Suggestion> Suggest(const SuggestionQuery& query) const;
    // The pairs whose original is exactly `original`, in the order given.
    QList<MemoryPair> PairsWithOriginal(const QString& original) const;

  private:
    struct Pair {
        QString translation;
        MemorySource source;
    };
    struct Candidate;
    struct Found;

    void Renumber(std::vector<QString> byFirstUse, std::vector<uint32_t>& newId);
    void GroupPairs(const QList<MemoryPair>& pairs, const std::vector<qsizetype>& kept,
                    const std::vector<uint32_t>& originalOf);
    void IndexBigrams();
    void IndexBlock(uint32_t first, uint32_t end);
    void CountShared(const QString& text, uint32_t first, uint32_t end,
                     std::vector<uint32_t>& shared) const;
    std::vector<Candidate> Candidates(const QString& text, int minScore) const;
    void Verify(const SuggestionQuery& query, const Candidate& candidate, Found& found) const;
    int Rank(const MemorySource& source, int preferred) const;
    // The first original id of `length` units (ids run by length).
    uint32_t FirstOfLength(int length) const;

    QList<MemoryOrigin> origins_;
    std::vector<QString> originals_;        // distinct originals, shortest first
    std::vector<uint32_t> lengthStart_;     // length -> its first original; one more at the end
    std::vector<uint32_t> pairStart_;       // original -> its first pair; one more at the end
    std::vector<Pair> pairs_;               // by original, then in the order given
    QHash<QString, uint32_t> originalIds_;  // exact lookup
    // Bigram -> originals, once per occurrence, for one run of originals
    // each: built a block at a time, so that a build's writes stay close
    // together and each block's texts are read twice while still cached.
    struct Block {
        uint32_t first = 0;  // original ids [first, end)
        uint32_t end = 0;
        GramPostings<uint16_t> postings;  // an original's place in the block
    };
    std::vector<Block> blocks_;
};
