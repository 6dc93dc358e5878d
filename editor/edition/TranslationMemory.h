#pragma once

#include <QHash>
#include <QList>
#include <QString>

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

// One pair's place: an entry of a data file, or a TMX file as a whole.
struct MemorySource {
    int origin = 0;  // index into the memory's origins
    QString file;    // data file name; empty for TMX
    int no = 0;      // 1-based entry number; 0 for TMX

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
    // score (highest first), then origin, file name and entry number; each
    // translation text once, with its first source in that order.
    QList<Suggestion> Suggest(const SuggestionQuery& query) const;
    // The pairs whose original is exactly `original`, in the order given.
    QList<MemoryPair> PairsWithOriginal(const QString& original) const;

  private:
    struct Pair {
        int original;  // index into originals_
        QString translation;
        MemorySource source;
    };
    using Bigram = uint32_t;

    void BuildIndex();
    std::vector<int> Candidates(const QString& text, int minScore) const;
    void ScanLength(int length, std::vector<int>& out) const;
    int Rank(const MemorySource& source, int preferred) const;

    QList<MemoryOrigin> origins_;
    std::vector<Pair> pairs_;
    std::vector<QString> originals_;          // distinct originals
    std::vector<std::vector<int>> pairsOf_;   // original -> its pairs
    std::vector<uint16_t> distinctBigrams_;   // original -> its distinct bigram count
    QHash<QString, int> originalIds_;         // exact lookup
    QHash<Bigram, uint32_t> bigramKeys_;      // bigram -> row of the postings
    std::vector<uint32_t> postingStart_;      // row -> first posting; one more at the end
    std::vector<uint32_t> postings_;          // original ids, row after row
    std::vector<std::vector<int>> byLength_;  // length -> originals of that length
};

// The distinct bigrams (two adjacent UTF-16 units) of a text, sorted.
std::vector<uint32_t> DistinctBigrams(QStringView text);
