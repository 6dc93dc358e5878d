#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The same original translated two ways within one edition: each translated
// entry whose original another translated entry shares with a different text.

struct TranslatedPlace {
    QString file;
    int position = 0;  // 0-based

    bool operator==(const TranslatedPlace&) const = default;
};

class ConsistencyIndex {
  public:
    // Adds one translated entry (callers pass translated entries only).
    void Add(const TranslatedPlace& place, const QString& original, const QString& text);
    // Another translated entry with the same original and a different text
    // than `text`; none when every translation of `original` reads `text`.
    std::optional<TranslatedPlace> OtherPlace(const QString& original, const QString& text) const;

  private:
    // The first two different texts of an original and where each was first
    // seen: whatever text is asked about, one of two different texts differs.
    struct Seen {
        QString text[2];
        TranslatedPlace place[2];
        int count = 0;
    };
    QHash<QString, Seen> seen_;
};

// Indexes the translated entries of every listed data file of `folder`.
ConsistencyIndex IndexFolder(const QString& folder);
