/*
 * Reads entries whose key is a one-byte field, a name length and the name, followed by the
 * length-prefixed text. ReadEntries repeats ReadEntry until the bytes run out or a length is
 * refused.
 */
#include "DataFileFormat.h"
#include "LittleEndian.h"

namespace {
constexpr size_t kFieldSize = 1;
constexpr size_t kNameLengthSize = 4;
// The one-byte field, the name length and the name share the 64-byte key.
constexpr uint32_t kMaxNameLength =
    TextEntry::kMaxKeyLength - static_cast<uint32_t>(kFieldSize + kNameLengthSize);

TextStep ReadEntry(ByteCursor& in, TextTable& table) {
    TextEntry entry;
    const uint8_t* field = in.Take(kFieldSize);
    const uint8_t* nameLengthField = in.Take(kNameLengthSize);
    if (field == nullptr || nameLengthField == nullptr) {
        return TextStep::EndOfTable;
    }
    const uint32_t nameLength = le::U32(nameLengthField);
    // Checked before the key is filled, since AppendKeyBytes relies on its caller for that: 1 + 4
    // + 59 bytes just fill the 64, so a length of 60 is refused.
    if (nameLength > kMaxNameLength) {
        return TextStep::Refused;
    }
    const uint8_t* name = in.Take(nameLength);
    if (name == nullptr) {
        return TextStep::EndOfTable;
    }
    AppendKeyBytes(entry, field, kFieldSize);
    AppendKeyBytes(entry, nameLengthField, kNameLengthSize);
    AppendKeyBytes(entry, name, nameLength);
    return ReadLengthAndText(in, entry, table);
}
}  // namespace

ReadOutcome ReadNameKeyed(ByteCursor& in, TextTable& table) {
    return ReadEntries(in, table, ReadEntry);
}
