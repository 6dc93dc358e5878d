/*
 * Converts between the JSON conflict file kept beside a data file and a list of conflicts. Reading
 * passes the bytes to ParseConflictFile, which builds its result apart and hands it over only when
 * the whole file was accepted; writing goes through SerializeConflictFile and then the safe
 * writer. Positions count from 0 in memory and from 1 in the file, and only ReadNumber and
 * SerializeConflictFile make that shift. Parsing and joining both collect into a map keyed by
 * position, which gives the order and keeps each position once.
 */
#include "ConflictFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMap>

#include <algorithm>

namespace {
// Entry numbers are positions in a data file, which holds far fewer entries.
constexpr qint64 kMaxEntryNumber = 0x7FFFFFFF;
constexpr qsizetype kEntryFieldCount = 4;
constexpr qsizetype kRootFieldCount = 2;

const QString kVersionKey = QStringLiteral("version");
const QString kEntriesKey = QStringLiteral("entries");
const QString kNoKey = QStringLiteral("no");
const QString kBaseKey = QStringLiteral("base");
const QString kOursKey = QStringLiteral("ours");
const QString kTheirsKey = QStringLiteral("theirs");

// Turns the file's number into a position: 1 gives 0, while 0, 2.5 and the string "1" are refused.
bool ReadNumber(const QJsonValue& no, int& position) {
    const double number = no.toDouble(-1);
    // The range is tested before the casts, because converting a double that does not fit the
    // integer type is undefined.
    if (!no.isDouble() || number < 1 || number > kMaxEntryNumber ||
        number != static_cast<double>(static_cast<qint64>(number))) {
        return false;
    }
    position = static_cast<int>(number) - 1;
    return true;
}

// One entry object: exactly the number and the three texts.
bool ReadEntry(const QJsonValue& value, EntryConflict& conflict) {
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject entry = value.toObject();
    // Exactly four fields, with all four known keys required, leaves no room for an unknown one.
    if (entry.size() != kEntryFieldCount || !ReadNumber(entry.value(kNoKey), conflict.position)) {
        return false;
    }
    const QJsonValue base = entry.value(kBaseKey);
    const QJsonValue ours = entry.value(kOursKey);
    const QJsonValue theirs = entry.value(kTheirsKey);
    if (!base.isString() || !ours.isString() || !theirs.isString()) {
        return false;
    }
    conflict.base = base.toString();
    conflict.ours = ours.toString();
    conflict.theirs = theirs.toString();
    return true;
}

bool ByPosition(const EntryConflict& a, const EntryConflict& b) {
    return a.position < b.position;
}

}  // namespace

QString ConflictFilePathOf(const QString& dataFilePath) {
    return dataFilePath + QLatin1String(kConflictFileSuffix);
}

ConflictFileRead ParseConflictFile(const QByteArray& bytes, QList<EntryConflict>& conflicts) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return ConflictFileRead::Unreadable;
    }
    const QJsonObject root = document.object();
    if (root.size() != kRootFieldCount ||
        root.value(kVersionKey) != QJsonValue(kConflictFileVersion) ||
        !root.value(kEntriesKey).isArray()) {
        return ConflictFileRead::Unreadable;
    }
    QMap<int, EntryConflict> read;
    const QJsonArray entries = root.value(kEntriesKey).toArray();
    for (const QJsonValue& value : entries) {
        EntryConflict conflict;
        // One bad or repeated entry rejects the whole file, so a partial list never reaches the
        // caller.
        if (!ReadEntry(value, conflict) || read.contains(conflict.position)) {
            return ConflictFileRead::Unreadable;
        }
        read.insert(conflict.position, conflict);
    }
    conflicts = read.values();
    return ConflictFileRead::Read;
}

ConflictFileRead ReadConflictFile(const QString& path, QList<EntryConflict>& conflicts) {
    QFile file(path);
    // An absent file clears the list, but Unreadable leaves the caller's old content in it, so
    // check the result before using the list.
    if (!file.exists()) {
        conflicts.clear();
        return ConflictFileRead::Absent;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return ConflictFileRead::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a cut-short read
    // from a complete one.
    if (file.error() != QFileDevice::NoError) {
        return ConflictFileRead::Unreadable;
    }
    return ParseConflictFile(bytes, conflicts);
}

QByteArray SerializeConflictFile(const QList<EntryConflict>& conflicts) {
    QList<EntryConflict> ordered = conflicts;
    // Positions must be unique here: two equal ones would both be written, and ParseConflictFile
    // would then refuse the file.
    std::stable_sort(ordered.begin(), ordered.end(), ByPosition);
    QJsonArray entries;
    for (const EntryConflict& conflict : ordered) {
        QJsonObject entry;
        entry.insert(kNoKey, conflict.position + 1);
        entry.insert(kBaseKey, conflict.base);
        entry.insert(kOursKey, conflict.ours);
        entry.insert(kTheirsKey, conflict.theirs);
        entries.append(entry);
    }
    QJsonObject root;
    root.insert(kVersionKey, kConflictFileVersion);
    root.insert(kEntriesKey, entries);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool WriteConflictFile(const QString& path, const QList<EntryConflict>& conflicts) {
    // No conflicts means no file, so a file that is already missing counts as success.
    if (conflicts.isEmpty()) {
        return !QFile::exists(path) || QFile::remove(path);
    }
    return SaveFileSafely(path, SerializeConflictFile(conflicts));
}

QList<EntryConflict> JoinConflicts(const QList<EntryConflict>& unresolved,
                                   const QList<EntryConflict>& later) {
    QMap<int, EntryConflict> joined;
    for (const EntryConflict& conflict : unresolved) {
        joined.insert(conflict.position, conflict);
    }
    // Inserted second so that it wins: unresolved 2 and 5 with later 5 and 7 give 2, the later 5,
    // and 7.
    for (const EntryConflict& conflict : later) {
        joined.insert(conflict.position, conflict);
    }
    return joined.values();
}
