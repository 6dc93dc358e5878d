#pragma once

#include "TextMatcher.h"
#include "WorkFolder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The search over every listed data file of a work folder: the texts are read
// once and kept, so a later search reads only the files that changed since.

// Which side of each entry the search looks at.
enum class SearchScope { Original, Current, Both };

// One entry with a match, its texts and where the matches lie in each.
struct SearchHit {
    QString file;
    int number = 0;  // 1-based position of the entry
    bool hasOriginal = false;
    QString original;  // empty when the file has no usable original
    QString current;
    QList<MatchSpan> originalSpans;  // empty when the scope leaves that side out
    QList<MatchSpan> currentSpans;
};

// A flag a caller sets to stop a running search or read, and the count of
// files read so far for a progress bar. Both may be watched from another thread.
struct SearchControl {
    std::atomic<bool> cancel{false};
    std::atomic<int> filesRead{0};
    std::atomic<int> filesToRead{0};
};

// The data files of one work folder, read beside their originals and kept.
class EditionTexts {
  public:
    explicit EditionTexts(QString folder = QString()) : folder_(std::move(folder)) {}

    const QString& Folder() const { return folder_; }
    // Lists the data files again and reads those that are new or whose data
    // or original file changed (size, time of change) since they were read.
    // False when the folder is missing or `control` canceled the read.
    bool Refresh(SearchControl* control = nullptr);
    // Drops what was read of `name`: the next Refresh reads it again.
    void Forget(const QString& name) { cache_.remove(name); }
    // The listed files in list order, as the last Refresh read them;
    // unreadable ones have `readable` false.
    QList<const TablePair*> Tables() const;

  private:
    struct Stamp {
        qint64 dataSize = -1;
        QDateTime dataChanged;
        qint64 originalSize = -1;
        QDateTime originalChanged;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        TablePair pair;
    };
    Stamp StampOf(const QString& name) const;

    QString folder_;
    QStringList names_;
    QHash<QString, Entry> cache_;
};

struct SearchResult {
    QList<SearchHit> hits;  // in list order, then entry order
    int files = 0;          // files holding a hit
    bool canceled = false;
};

// Every entry of `texts` with a match in the sides `scope` names. A file
// without a usable original is searched in its current texts only. Stops
// early, with `canceled`, once `control` asks it to.
SearchResult SearchEdition(const EditionTexts& texts, const TextMatcher& matcher, SearchScope scope,
                           SearchControl* control = nullptr);
