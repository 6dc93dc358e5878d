#pragma once

// The text-table layer: one data file's texts in memory, the readers of its five
// layouts and the one writer, and the UTF-16 text files of export and import.
// New file-format rules go here.

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

// The recognised layouts of a data file, and the three ways a file is not one.
enum DataFileKind : int {
    ReadFailed = -2,
    TooShort = -1,
    Empty = 0,
    WordKeyed = 1,
    NameKeyed = 2,
    SixByteKey = 3,
    SevenByteKey = 4,
    TaggedRun = 5,
};

// One text of a data file with its key bytes exactly as stored.
struct TextEntry {
    static constexpr int kMaxKeyLength = 64;
    uint32_t KeyLength = 0;
    std::array<uint8_t, kMaxKeyLength> Key{};  // bytes past KeyLength stay zero
    QString Text;                              // UTF-16, never holds a zero unit
};
// Bytes and a QString: a table of a million entries grows by moving memory.
Q_DECLARE_TYPEINFO(TextEntry, Q_RELOCATABLE_TYPE);

// The content of one data file: its leading value and its entries in file order.
// Positions are the only link to an original file, to dialog rows and to the
// lines of a text file, so entries are only ever appended while reading.
class TextTable {
  public:
    uint32_t LeadValue = 0;
    // The layout the table was read from; the writer keeps a TaggedRun table in
    // its own layout. Empty until a reader has run.
    DataFileKind Kind = Empty;

    int Count() const { return static_cast<int>(Entries.size()); }
    TextEntry& At(int i) { return Entries[i]; }
    const TextEntry& At(int i) const { return Entries[i]; }
    void Append(const TextEntry& entry) { Entries.append(entry); }
    void Append(TextEntry&& entry) { Entries.append(std::move(entry)); }

    QList<TextEntry> Entries;
};
