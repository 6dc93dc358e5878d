#pragma once

#include "ByteCursor.h"
#include "TextTable.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Internal to the text tables: the layout constants, the detection on bytes in
// memory, one reader per layout and the serialiser behind the writers.

inline constexpr size_t kLeadValueSize = 4;
inline constexpr size_t kTextLengthSize = 4;
inline constexpr size_t kUnitSize = 2;
// The detection looks at no more than the first 12 bytes.
inline constexpr size_t kDetectionBytes = 12;
// A text is read into 1024 units that also hold a terminating zero unit.
inline constexpr uint32_t kMaxTextUnits = 1023;

// What a reader made of the bytes after the leading value.
enum class ReadOutcome {
    Read,     // the table holds every entry up to the end, or up to a cut-short entry
    Refused,  // the file goes beyond the readers' limits; the table must not be used
};

DataFileKind DetectDataFileKind(const uint8_t* data, size_t size);

ReadOutcome ReadWordKeyed(ByteCursor& in, TextTable& table);
ReadOutcome ReadNameKeyed(ByteCursor& in, TextTable& table);
ReadOutcome ReadFixedKey(ByteCursor& in, TextTable& table, size_t keyWidth);
ReadOutcome ReadTaggedRun(ByteCursor& in, TextTable& table);

// Shared steps of the length-prefixed layouts.
enum class TextStep { Appended, EndOfTable, Refused };
// Reads the text length and the text, then appends `entry` to `table`.
TextStep ReadLengthAndText(ByteCursor& in, TextEntry& entry, TextTable& table);
// Reads entries with `readEntry`, a TextStep(ByteCursor&, TextTable&), until
// the table ends or the file is refused.
template <typename EntryReader>
ReadOutcome ReadEntries(ByteCursor& in, TextTable& table, EntryReader readEntry) {
    for (;;) {
        switch (readEntry(in, table)) {
            case TextStep::Appended:
                break;
            case TextStep::EndOfTable:
                return ReadOutcome::Read;
            case TextStep::Refused:
                return ReadOutcome::Refused;
        }
    }
}
// The text of `units` units at `p`, up to the first zero unit.
QString TextUpToZero(const uint8_t* p, size_t units);
// Appends `n` bytes to the key; the caller has checked that they fit.
void AppendKeyBytes(TextEntry& entry, const uint8_t* p, size_t n);

// The whole data file for `table`. False, with `out` untouched, when a
// TaggedRun text holds a unit that its layout cannot store.
bool SerializeTextTable(const TextTable& table, QByteArray& out);
