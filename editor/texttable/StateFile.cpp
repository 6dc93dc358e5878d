/*
 * Converts entry states to and from a JSON file named after the data file. Reading goes from raw
 * bytes through a strict parse into a fresh set of records, which replaces the caller's only when
 * every entry passed; a missing file counts as no records. Writing serializes the records and
 * hands the bytes to the safe writer, and an empty set removes the file instead. Positions count
 * from 0 in memory and from 1 in the file.
 */
#include "StateFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace {
constexpr qsizetype kHashHexLength = 64;
// Entry numbers are positions in a data file, which holds far fewer entries.
constexpr qint64 kMaxEntryNumber = 0x7FFFFFFF;

const QString kVersionKey = QStringLiteral("version");
const QString kEntriesKey = QStringLiteral("entries");
const QString kNoKey = QStringLiteral("no");
const QString kOriginalKey = QStringLiteral("original");
const QString kStateKey = QStringLiteral("state");
const QString kNoteKey = QStringLiteral("note");
const QString kTranslated = QStringLiteral("translated");
const QString kReview = QStringLiteral("review");

bool IsHashHex(const QString& text) {
    if (text.size() != kHashHexLength) {
        return false;
    }
    for (const QChar c : text) {
        // Upper-case hex is refused, so a hash has one spelling and equal hashes are equal
        // strings.
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = c >= QLatin1Char('a') && c <= QLatin1Char('f');
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

bool ReadMark(const QJsonValue& value, EntryMark& mark) {
    // A missing field is the stored form of None. A JSON null is not undefined, so it falls
    // through and is refused.
    if (value.isUndefined()) {
        mark = EntryMark::None;
        return true;
    }
    if (value == QJsonValue(kTranslated)) {
        mark = EntryMark::Translated;
        return true;
    }
    if (value == QJsonValue(kReview)) {
        mark = EntryMark::Review;
        return true;
    }
    return false;
}

// One entry object; false for anything the format does not allow.
bool ReadEntry(const QJsonValue& value, int& position, StateRecord& record) {
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject entry = value.toObject();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const QString& key = it.key();
        // SerializeStateFile writes these four fields and no others, so an unknown one would be
        // lost at the next save.
        if (key != kNoKey && key != kOriginalKey && key != kStateKey && key != kNoteKey) {
            return false;
        }
    }
    const QJsonValue no = entry.value(kNoKey);
    const double number = no.toDouble(-1);
    // The range is tested before the cast, since converting a double that qint64 cannot hold is
    // undefined. The cast then finds fractions: 2.5 becomes 2, differs and is refused.
    if (!no.isDouble() || number < 1 || number > kMaxEntryNumber ||
        number != static_cast<double>(static_cast<qint64>(number))) {
        return false;
    }
    const QJsonValue original = entry.value(kOriginalKey);
    if (!original.isString() || !IsHashHex(original.toString())) {
        return false;
    }
    const QJsonValue note = entry.value(kNoteKey);
    if (!note.isUndefined() && !note.isString()) {
        return false;
    }
    if (!ReadMark(entry.value(kStateKey), record.mark)) {
        return false;
    }
    // Number 1 becomes position 0; the upper limit of 0x7FFFFFFF keeps the cast within int.
    position = static_cast<int>(number) - 1;
    record.original = original.toString().toLatin1();
    record.note = note.toString();
    return !record.IsEmpty();
}
}  // namespace

QString StateFilePathOf(const QString& dataFilePath) {
    return dataFilePath + QLatin1String(kStateFileSuffix);
}

StateFileRead ParseStateFile(const QByteArray& bytes, EntryStates& states) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return StateFileRead::Unreadable;
    }
    const QJsonObject root = document.object();
    // A missing key gives an undefined value and fails its test, so a size of 2 means exactly
    // these two fields.
    if (root.size() != 2 || root.value(kVersionKey) != QJsonValue(kStateFileVersion) ||
        !root.value(kEntriesKey).isArray()) {
        return StateFileRead::Unreadable;
    }
    EntryStates read;
    QSet<int> seen;
    const QJsonArray entries = root.value(kEntriesKey).toArray();
    for (const QJsonValue& value : entries) {
        int position = 0;
        StateRecord record;
        // ReadEntry runs first because it sets position. A repeated number refuses the whole file,
        // so neither of the two records silently wins.
        if (!ReadEntry(value, position, record) || seen.contains(position)) {
            return StateFileRead::Unreadable;
        }
        seen.insert(position);
        read.Put(position, record);
    }
    states = read;
    return StateFileRead::Read;
}

StateFileRead ReadStateFile(const QString& path, EntryStates& states) {
    QByteArray bytes;
    return ReadStateFile(path, states, bytes);
}

StateFileRead ReadStateFile(const QString& path, EntryStates& states, QByteArray& bytes) {
    const StateFileRead found = ReadStateFileBytes(path, bytes);
    // Only a missing file resets states; an unreadable one leaves them alone. When the parse
    // fails, bytes still holds the content that was read.
    if (found == StateFileRead::Absent) {
        states = EntryStates();
    }
    return found == StateFileRead::Read ? ParseStateFile(bytes, states) : found;
}

StateFileRead ReadStateFileBytes(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (!file.exists()) {
        return StateFileRead::Absent;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return StateFileRead::Unreadable;
    }
    bytes = file.readAll();
    // readAll returns whatever it got before an error, so only error() tells a partial read from a
    // whole file.
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return StateFileRead::Unreadable;
    }
    return StateFileRead::Read;
}

QByteArray SerializeStateFile(const EntryStates& states) {
    QJsonArray entries;
    const QMap<int, StateRecord>& records = states.Records();
    // QMap runs in ascending position and QJsonObject keeps its keys sorted, so equal states give
    // equal bytes whatever the order of the inserts below.
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QJsonObject entry;
        entry.insert(kNoKey, it.key() + 1);
        entry.insert(kOriginalKey, QString::fromLatin1(it.value().original));
        if (it.value().mark != EntryMark::None) {
            entry.insert(kStateKey,
                         it.value().mark == EntryMark::Translated ? kTranslated : kReview);
        }
        if (!it.value().note.isEmpty()) {
            entry.insert(kNoteKey, it.value().note);
        }
        entries.append(entry);
    }
    QJsonObject root;
    root.insert(kVersionKey, kStateFileVersion);
    root.insert(kEntriesKey, entries);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool WriteStateFile(const QString& path, const EntryStates& states) {
    // Serializing an empty set would still give a document with an empty list, so empty bytes are
    // passed to ask for removal.
    return WriteStateFileBytes(path, states.IsEmpty() ? QByteArray() : SerializeStateFile(states));
}

bool WriteStateFileBytes(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        // A file that is already gone counts as success.
        return !QFile::exists(path) || QFile::remove(path);
    }
    return SaveFileSafely(path, bytes);
}
