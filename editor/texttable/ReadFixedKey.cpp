#include "DataFileFormat.h"

// SixByteKey and SevenByteKey: a key of fixed width, then length and text.
ReadOutcome ReadFixedKey(ByteCursor& in, TextTable& table, size_t keyWidth) {
    return ReadEntries(in, table, [keyWidth](ByteCursor& cursor, TextTable& into) {
        const uint8_t* key = cursor.Take(keyWidth);
        if (key == nullptr) {
            return TextStep::EndOfTable;
        }
        TextEntry entry;
        AppendKeyBytes(entry, key, keyWidth);
        return ReadLengthAndText(cursor, entry, into);
    });
}
