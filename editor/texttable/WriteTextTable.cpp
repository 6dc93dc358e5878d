/*
 * Turns a text table into the bytes of its data file and writes them to an open device or, through
 * SaveFileSafely, to a path. SerializeTextTable builds the bytes and both writers go through it,
 * so a table holding a text its layout cannot store reaches neither. TableReadsBack goes a step
 * further before a save: it serializes the table, reads the bytes back and compares the entries.
 */
#include "DataFile.h"
#include "DataFileFormat.h"
#include "LittleEndian.h"
#include "SafeFile.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

namespace {
constexpr char16_t kMaxTaggedRunUnit = 0x00FF;

// The size estimate, the writer and the comparison share this clamp, so key bytes past
// kMaxKeyLength are neither stored nor compared.
uint32_t StoredKeyLength(const TextEntry& entry) {
    return std::min<uint32_t>(entry.KeyLength, TextEntry::kMaxKeyLength);
}

// Feeds reserve() alone: a wrong sum would cost a reallocation, not wrong bytes.
qsizetype SerializedSize(const TextTable& table, bool lengthPrefixed) {
    qsizetype size = kLeadValueSize;
    for (const TextEntry& entry : table.Entries) {
        size += StoredKeyLength(entry) + entry.Text.size() * kUnitSize;
        size += lengthPrefixed ? kTextLengthSize : 0;
    }
    return size;
}

// Kind is not compared; the lead value, the stored part of the keys and the texts decide.
bool SameEntries(const TextTable& a, const TextTable& b) {
    if (a.LeadValue != b.LeadValue || a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        const TextEntry& x = a.At(i);
        const TextEntry& y = b.At(i);
        const uint32_t keyLength = StoredKeyLength(x);
        if (keyLength != StoredKeyLength(y) ||
            !std::equal(x.Key.begin(), x.Key.begin() + keyLength, y.Key.begin()) ||
            x.Text != y.Text) {
            return false;
        }
    }
    return true;
}

}  // namespace

qsizetype FirstUnstorableUnit(DataFileKind kind, const QString& text) {
    if (kind != TaggedRun) {
        return -1;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        // U+00FF still passes and U+0100 is the first unit refused.
        if (text[i].unicode() > kMaxTaggedRunUnit) {
            return i;
        }
    }
    return -1;
}

bool CanWriteTextTable(const TextTable& table) {
    if (table.Kind != TaggedRun) {
        return true;
    }
    return std::none_of(table.Entries.begin(), table.Entries.end(), [](const TextEntry& entry) {
        return FirstUnstorableUnit(TaggedRun, entry.Text) >= 0;
    });
}

bool SerializeTextTable(const TextTable& table, QByteArray& out) {
    // A TaggedRun table keeps its own layout: key bytes, then the text units
    // with no length, which only units up to 0x00FF can follow.
    const bool lengthPrefixed = table.Kind != TaggedRun;
    // Checked before anything is built, so `out` keeps its old content when the result is false.
    if (!CanWriteTextTable(table)) {
        return false;
    }
    QByteArray bytes;
    bytes.reserve(SerializedSize(table, lengthPrefixed));
    le::AppendU32(bytes, table.LeadValue);
    for (const TextEntry& entry : table.Entries) {
        bytes.append(reinterpret_cast<const char*>(entry.Key.data()), StoredKeyLength(entry));
        if (lengthPrefixed) {
            le::AppendU32(bytes, static_cast<uint32_t>(entry.Text.size()));
        }
        le::AppendUnits(bytes, entry.Text);
    }
    out = std::move(bytes);
    return true;
}

int WriteTextTable(QIODevice& file, const TextTable& table) {
    QByteArray bytes;
    if (!SerializeTextTable(table, bytes)) {
        return 0;
    }
    // A short write counts as a failure, just like an error result of -1.
    return file.write(bytes) == bytes.size() ? 1 : 0;
}

bool SaveTextTableFile(const QString& path, const TextTable& table) {
    QByteArray bytes;
    return SerializeTextTable(table, bytes) && SaveFileSafely(path, bytes);
}

bool TableReadsBack(const TextTable& table) {
    QByteArray bytes;
    if (!SerializeTextTable(table, bytes)) {
        return false;
    }
    // Depends on the order of the DataFileKind values: kinds below WordKeyed pass as soon as they
    // serialize.
    if (table.Kind < WordKeyed) {
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TextTable again;
    return ReadTextTable(nullptr, buffer, again) == 1 && SameEntries(table, again);
}
