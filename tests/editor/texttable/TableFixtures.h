/*
 * Assembles data files in memory, runs them through ReadTextTable and WriteTextTable, and reduces
 * the tables to key and text pairs that tests can compare. A test chains calls on Bytes to make
 * its input, ReadFrom parses that, and EntriesOf flattens the result. CheckReadCases ties these
 * together for a list of cases and, where a case asks for it, sends the table back through the
 * writer and compares the bytes.
 */
#pragma once

#include "DataFile.h"
#include "Reporter.h"
#include "TextTable.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// Builds a data file byte by byte, little-endian.
struct Bytes {
    QByteArray data;

    Bytes& U16(uint16_t v) {
        // The low byte goes first, so 0x0142 becomes 42 01.
        data.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& Raw(std::initializer_list<int> bytes) {
        for (int b : bytes) {
            data.append(static_cast<char>(b));
        }
        return *this;
    }
    // Appends UTF-16 units without a length, so a character outside the BMP takes two units.
    Bytes& Units(const QString& text) {
        for (QChar c : text) {
            U16(c.unicode());
        }
        return *this;
    }
    // The length counts units, not bytes: "abc" gives 03 00 00 00 and then six bytes.
    Bytes& LengthAndText(const QString& text) {
        return U32(static_cast<uint32_t>(text.size())).Units(text);
    }
    Bytes& Repeat(int count, uint8_t byte) {
        data.append(QByteArray(count, static_cast<char>(byte)));
        return *this;
    }
    operator QByteArray() const { return data; }
};

struct Entry {
    QByteArray key;
    QString text;
    bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.key.toHex().constData() << ", \"" << e.text.toStdString() << "\"}";
}

inline QByteArray KeyOf(const TextEntry& entry) {
    // Only the first KeyLength bytes belong to the key; whatever follows them in the array must
    // not reach a comparison.
    return QByteArray(reinterpret_cast<const char*>(entry.Key.data()),
                      static_cast<qsizetype>(entry.KeyLength));
}

inline std::vector<Entry> EntriesOf(const TextTable& table) {
    std::vector<Entry> entries;
    for (const TextEntry& e : table.Entries) {
        entries.push_back({KeyOf(e), e.Text});
    }
    return entries;
}

struct ReadResult {
    // Starts at a value that is neither 0 nor 1, the results the cases expect.
    int result = -1;
    TextTable table;
};

inline ReadResult ReadFrom(const QByteArray& bytes, Reporter* owner = nullptr) {
    // QBuffer needs an array it may modify, and one that outlives it, so the copy is declared
    // first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ReadResult r;
    r.result = ReadTextTable(owner, buffer, r.table);
    return r;
}

inline QByteArray WriteToBytes(const TextTable& table, int* result = nullptr) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const int r = WriteTextTable(buffer, table);
    if (result != nullptr) {
        *result = r;
    }
    return out;
}

inline QByteArray Hex(const char* hex) {
    // fromHex skips spaces, so callers may group the digits by field.
    return QByteArray::fromHex(hex);
}

// A text of `n` units cycling through printable characters.
inline QString TextOfLength(int n, char16_t first = u'a') {
    QString text;
    for (int i = 0; i < n; ++i) {
        text.append(QChar(char16_t(first + i % 26)));
    }
    return text;
}

// One reader case: the file, what ReadTextTable returns, the entries read and
// whether the writer gives back the same bytes.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    int result;
    std::vector<Entry> entries;
    bool writesBack;
};

inline void CheckReadCases(const std::vector<ReadCase>& cases, DataFileKind kind) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadFrom(c.bytes);
        // A wrong result returns from the whole function, so the later cases are not run.
        ASSERT_EQ(r.result, c.result);
        EXPECT_EQ(EntriesOf(r.table), c.entries);
        // A refused file must leave no entries behind, and its other table fields are not checked.
        if (c.result == 0) {
            EXPECT_EQ(r.table.Count(), 0);
            continue;
        }
        EXPECT_EQ(r.table.Kind, kind);
        // The mask undoes sign extension where char is signed: 0x80 would otherwise become
        // 0xFFFFFF80. A case with a nonzero result therefore needs at least four bytes.
        EXPECT_EQ(r.table.LeadValue, static_cast<uint32_t>(c.bytes[0] & 0xFF) |
                                         static_cast<uint32_t>(c.bytes[1] & 0xFF) << 8 |
                                         static_cast<uint32_t>(c.bytes[2] & 0xFF) << 16 |
                                         static_cast<uint32_t>(c.bytes[3] & 0xFF) << 24);
        if (c.writesBack) {
            EXPECT_EQ(WriteToBytes(r.table).toHex(' '), c.bytes.toHex(' '));
        }
    }
}
