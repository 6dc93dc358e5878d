#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The translator's word on each entry of a data file, kept beside it in
// X.dat.state: a state (translated as it is, or to be looked at again) and a
// note. A record counts only while the original text it was given for is
// unchanged; once the original changes the entry needs review, note kept.

// The state a translator gave an entry.
enum class EntryMark { None, Translated, Review };

// What an entry is, exactly one of three.
enum class EntryStatus { Untranslated, Translated, Review };

// One entry's record. `original` is the SHA-256 (lower-case hex) of the
// original text as UTF-16LE when the record was made.
struct StateRecord {
    QByteArray original;
    EntryMark mark = EntryMark::None;
    QString note;  // empty: no note

    bool IsEmpty() const { return mark == EntryMark::None && note.isEmpty(); }
    bool operator==(const StateRecord&) const = default;
};

// The hash a record keeps of its original text.
QByteArray OriginalTextHash(const QString& originalText);

// The records of one data file, keyed by entry position (0-based; the file
// numbers entries from 1). Empty records are never kept.
class EntryStates {
  public:
    bool IsEmpty() const { return records_.isEmpty(); }
    int Size() const { return static_cast<int>(records_.size()); }
    const QMap<int, StateRecord>& Records() const { return records_; }

    // The record of `position`, or null.
    const StateRecord* Find(int position) const;
    // True when `position` has a record made for another original text.
    bool IsStale(int position, const QString& originalText) const;
    // Review, translated or untranslated, from the record and the texts.
    EntryStatus Status(int position, const QString& current, const QString& originalText) const;
    // The note of `position`, or an empty string.
    QString Note(int position) const;

    // Sets the mark; the record is renewed for `originalText`, since the
    // translator has judged the entry against it. None with no note removes it.
    void SetMark(int position, EntryMark mark, const QString& originalText);
    // Sets or (empty) clears the note; a new record is made for `originalText`,
    // an existing one keeps its hash so a stale entry stays in review.
    void SetNote(int position, const QString& note, const QString& originalText);
    // Puts `record` at `position` as it is (an empty record removes it).
    void Put(int position, const StateRecord& record);
    // The same for a position after every one held (a merge builds in order).
    void PutLast(int position, const StateRecord& record);
    void Remove(int position) { records_.remove(position); }

    bool operator==(const EntryStates&) const = default;

  private:
    QMap<int, StateRecord> records_;
};

// Whether an entry with this status, text and original counts as translated:
// the text differs from its original, or it was marked translated.
EntryStatus StatusOf(const StateRecord* record, const QString& current,
                     const QString& originalText);
