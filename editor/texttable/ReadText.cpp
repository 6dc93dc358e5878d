/*
 * Helpers the layout readers share: key bytes are appended first, in one or more calls, then
 * ReadLengthAndText adds the text and moves the finished entry into the table.
 */
#include "DataFileFormat.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

QString TextUpToZero(const uint8_t* p, size_t units) {
    size_t length = 0;
    // The bound is tested first, so a text without a zero unit is never read past its end.
    while (length < units && le::U16(p + kUnitSize * length) != 0) {
        ++length;
    }
    return le::Units(p, static_cast<qsizetype>(length));
}

void AppendKeyBytes(TextEntry& entry, const uint8_t* p, size_t n) {
    // Calls add up: a 2-byte tag and then 8 bytes give KeyLength 10. The caller keeps the sum
    // within the 64 bytes of Key.
    std::memcpy(entry.Key.data() + entry.KeyLength, p, n);
    entry.KeyLength += static_cast<uint32_t>(n);
}

TextStep ReadLengthAndText(ByteCursor& in, TextEntry& entry, TextTable& table) {
    const uint8_t* lengthField = in.Take(kTextLengthSize);
    if (lengthField == nullptr) {
        return TextStep::EndOfTable;
    }
    const uint32_t length = le::U32(lengthField);
    if (length > kMaxTextUnits) {
        return TextStep::Refused;
    }
    // A text cut short by the end of the file keeps the units that are there.
    const size_t units = std::min<size_t>(length, in.Remaining() / kUnitSize);
    const uint8_t* text = in.Here();
    in.Skip(units * kUnitSize);
    entry.Text = TextUpToZero(text, units);
    table.Append(std::move(entry));
    return TextStep::Appended;
}
