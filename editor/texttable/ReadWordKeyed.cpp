#include "DataFileFormat.h"
#include "LittleEndian.h"

namespace {
constexpr size_t kWordSize = 4;
// A key word's upper half is zero; the first word with a non-zero upper half
// is the first two units of the text.
constexpr uint32_t kKeyWordLimit = 0x10000;
// The scan keeps the length word and the first text word in the key buffer, so
// the key holds at most 14 words and the scan looks at no more than 16.
constexpr size_t kMaxKeyWords = 14;
constexpr size_t kMaxScanWords = 16;

enum class Scan { Found, EndOfFile, Refused };

struct ScanResult {
    Scan result;
    size_t smallWords;  // words below kKeyWordLimit in front of the text
};

ScanResult ScanToText(ByteCursor& in) {
    size_t smallWords = 0;
    while (const uint8_t* word = in.Take(kWordSize)) {
        if (le::U32(word) >= kKeyWordLimit) {
            return {Scan::Found, smallWords};
        }
        ++smallWords;
        if (smallWords == kMaxScanWords && !in.AtEnd()) {
            return {Scan::Refused, smallWords};
        }
    }
    return {Scan::EndOfFile, smallWords};
}

// The scan met the end of the file. A last entry whose text is empty, or one
// unit long, ends exactly in its length word and that unit: read it, so that a
// save does not drop it. Anything else was cut short and ends the table.
TextStep ReadLastEntry(ByteCursor& in, size_t start, size_t smallWords, TextTable& table) {
    if (smallWords == 0) {
        return TextStep::EndOfTable;
    }
    const size_t keyWords = smallWords - 1;
    in.Seek(start);
    const uint8_t* key = in.Take(keyWords * kWordSize);
    // The length word was scanned whole, so it is there.
    const uint32_t length = le::U32(in.Here());
    const size_t after = in.Remaining() - kTextLengthSize;
    const bool fits = (length == 0 && after == 0) || (length == 1 && after == kUnitSize);
    if (!fits) {
        return TextStep::EndOfTable;
    }
    if (keyWords > kMaxKeyWords) {
        return TextStep::Refused;
    }
    TextEntry entry;
    AppendKeyBytes(entry, key, keyWords * kWordSize);
    return ReadLengthAndText(in, entry, table);
}

TextStep ReadEntry(ByteCursor& in, TextTable& table) {
    const size_t start = in.Position();
    const ScanResult scan = ScanToText(in);
    if (scan.result == Scan::Refused) {
        return TextStep::Refused;
    }
    if (scan.result == Scan::EndOfFile) {
        return ReadLastEntry(in, start, scan.smallWords, table);
    }
    // A text word where a key word or the length must be: no entry starts
    // like that, and there is no length word to step back to.
    if (scan.smallWords == 0) {
        return TextStep::Refused;
    }
    const size_t keyBytes = (scan.smallWords - 1) * kWordSize;
    in.Seek(start);
    TextEntry entry;
    AppendKeyBytes(entry, in.Take(keyBytes), keyBytes);
    return ReadLengthAndText(in, entry, table);
}
}  // namespace

ReadOutcome ReadWordKeyed(ByteCursor& in, TextTable& table) {
    return ReadEntries(in, table, ReadEntry);
}
