#include "DataFileFormat.h"
#include "LittleEndian.h"

namespace {
constexpr size_t kTagSize = 2;
constexpr size_t kKeyBytesAfterTag = 8;
// Text units are bytes; the first unit above this is the next entry's tag.
constexpr uint16_t kMaxTextUnit = 0x00FF;

struct Run {
    size_t units = 0;
    const uint8_t* nextTag = nullptr;  // null when the run reached the end of the file
};

// The run counts against the 1024-unit buffer: at most 1023 text units, then
// the next tag or the terminating zero. A longer run refuses the file.
bool ReadRun(ByteCursor& in, Run& run) {
    while (const uint8_t* unit = in.Take(kUnitSize)) {
        if (le::U16(unit) > kMaxTextUnit) {
            run.nextTag = unit;
            return true;
        }
        if (++run.units > kMaxTextUnits) {
            return false;
        }
    }
    return true;
}
}  // namespace

ReadOutcome ReadTaggedRun(ByteCursor& in, TextTable& table) {
    const uint8_t* tag = in.Take(kTagSize);
    while (tag != nullptr) {
        const uint8_t* keyBytes = in.Take(kKeyBytesAfterTag);
        if (keyBytes == nullptr) {
            return ReadOutcome::Read;
        }
        TextEntry entry;
        AppendKeyBytes(entry, tag, kTagSize);
        AppendKeyBytes(entry, keyBytes, kKeyBytesAfterTag);
        const uint8_t* text = in.Here();
        Run run;
        if (!ReadRun(in, run)) {
            return ReadOutcome::Refused;
        }
        entry.Text = TextUpToZero(text, run.units);
        table.Append(std::move(entry));
        tag = run.nextTag;
    }
    return ReadOutcome::Read;
}
