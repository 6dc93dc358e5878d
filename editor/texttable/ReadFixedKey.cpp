#include "DataFileFormat.h"

// SixByteKey and SevenByteKey: a key of fixed width, then length and text.
ReadOutcome ReadFixedKey(ByteCursor& in, TextTable& table, size_t keyWidth) {
    for (;;) {
        const uint8_t* key = in.Take(keyWidth);
        if (key == nullptr) {
            return ReadOutcome::Read;
        }
        TextEntry entry;
        AppendKeyBytes(entry, key, keyWidth);
        switch (ReadLengthAndText(in, entry, table)) {
            case TextStep::Appended:
                break;
            case TextStep::EndOfTable:
                return ReadOutcome::Read;
            case TextStep::Refused:
                return ReadOutcome::Refused;
        }
    }
}
