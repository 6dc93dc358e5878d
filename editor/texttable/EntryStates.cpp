/*
 * Keeps the translator's marks and notes by entry position and works out each entry's status from
 * them. Every record carries a hash of the original text it was made for, and a differing hash
 * overrides the mark. Changes go through Put or PutLast, which hold the rule that empty records
 * are not stored.
 */
#include "EntryStates.h"

#include <QCryptographicHash>

QByteArray OriginalTextHash(const QString& originalText) {
    // QString holds UTF-16 in host order; the hash is defined over UTF-16LE.
    QByteArray bytes;
    bytes.reserve(originalText.size() * 2);
    for (const QChar unit : originalText) {
        const char16_t u = unit.unicode();
        // Low byte first on every host, so U+3042 is hashed as 42 30 and records stay comparable
        // between machines.
        bytes.append(static_cast<char>(u & 0xFF));
        bytes.append(static_cast<char>(u >> 8));
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

EntryStatus StatusOf(const StateRecord* record, const QString& current,
                     const QString& originalText) {
    if (record != nullptr) {
        // A stale hash is tested before the mark, so an entry marked Translated falls back to
        // Review once its original changes. A record with only a note and a current hash falls
        // through to the comparison of the texts.
        if (record->original != OriginalTextHash(originalText) ||
            record->mark == EntryMark::Review) {
            return EntryStatus::Review;
        }
        if (record->mark == EntryMark::Translated) {
            return EntryStatus::Translated;
        }
    }
    return current != originalText ? EntryStatus::Translated : EntryStatus::Untranslated;
}

// The pointer leads into the map, so use it before the records change again.
const StateRecord* EntryStates::Find(int position) const {
    const auto it = records_.constFind(position);
    return it == records_.cend() ? nullptr : &it.value();
}

bool EntryStates::IsStale(int position, const QString& originalText) const {
    const StateRecord* record = Find(position);
    return record != nullptr && record->original != OriginalTextHash(originalText);
}

EntryStatus EntryStates::Status(int position, const QString& current,
                                const QString& originalText) const {
    return StatusOf(Find(position), current, originalText);
}

QString EntryStates::Note(int position) const {
    const StateRecord* record = Find(position);
    return record == nullptr ? QString() : record->note;
}

void EntryStates::SetMark(int position, EntryMark mark, const QString& originalText) {
    StateRecord record = records_.value(position);
    record.mark = mark;
    record.original = OriginalTextHash(originalText);
    Put(position, record);
}

void EntryStates::SetNote(int position, const QString& note, const QString& originalText) {
    StateRecord record = records_.value(position);
    // Only a new record lacks a hash. Renewing an existing one here would make a stale entry look
    // judged again.
    if (record.original.isEmpty()) {
        record.original = OriginalTextHash(originalText);
    }
    record.note = note;
    Put(position, record);
}

void EntryStates::Put(int position, const StateRecord& record) {
    if (record.IsEmpty()) {
        records_.remove(position);
    } else {
        records_.insert(position, record);
    }
}

void EntryStates::PutLast(int position, const StateRecord& record) {
    if (!record.IsEmpty()) {
        // The end hint spares the search for the place when positions arrive in ascending order.
        records_.insert(records_.cend(), position, record);
    }
}
