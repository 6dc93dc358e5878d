/*
 * Reads files in the TaggedRun layout and checks which of them the writer gives back unchanged.
 * After the lead value, each entry is a two-byte tag, eight more key bytes and text units without
 * a length. A text runs on until a unit of 0x0100 or more, which is the next tag, or until the
 * end.
 */
#include "TableFixtures.h"

#include <gtest/gtest.h>

namespace {

// Leading value 0x136 and a first tag 0x0142 whose next two key bytes are zero.
Bytes Signature() {
    return Bytes().U32(0x136).U16(0x0142).Raw({0, 0});
}
// Tag, two zero bytes and the six bytes of kRest: ten key bytes, as many as KeyWithTag gives.
const QByteArray kFirstKey = Hex("4201 0000 a1a2a3a4a5a6");
const QByteArray kRest = Hex("a1a2a3a4a5a6");

Bytes First(const QString& text) {
    Bytes b = Signature();
    b.data.append(kRest);
    return b.Units(text);
}

// Extends the caller's buffer in place. The bytes must stay equal to those in KeyWithTag, which
// supplies the expected key.
Bytes& Next(Bytes& b, uint16_t tag, const QString& text) {
    return b.U16(tag).Raw({1, 2, 3, 4, 5, 6, 7, 8}).Units(text);
}

QByteArray KeyWithTag(uint16_t tag) {
    return Bytes().U16(tag).Raw({1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(TaggedRun, ReadsAndWritesBackInItsOwnLayout) {
    Bytes three = First("Hi");
    Next(three, 0x0143, "");
    Next(three, 0xFFFF, "xyz");
    // 1023 units is the longest run accepted; one more refuses the file.
    Bytes longRunThenTag = First(TextOfLength(1023));
    Next(longRunThenTag, 0x0100, "e");
    Bytes tagAtEnd = First("Hi");
    // The key needs eight bytes after its tag and gets seven, so this entry is dropped and "Hi"
    // stays.
    tagAtEnd.U16(0x0150).Raw({1, 2, 3, 4, 5, 6, 7});
    // 0x00FF is the highest unit that is still text.
    Bytes latinRun = First(u"caf\u00e9 \u00ff"_qs);
    const std::vector<ReadCase> cases = {
        {"signature and first tag only", Signature(), 1, {}, false},
        {"three entries, the middle one empty",
         three,
         1,
         {{kFirstKey, "Hi"}, {KeyWithTag(0x0143), ""}, {KeyWithTag(0xFFFF), "xyz"}},
         true},
        {"units up to 0x00FF", latinRun, 1, {{kFirstKey, u"caf\u00e9 \u00ff"_qs}}, true},
        {"run of 1023 units to the end",
         First(TextOfLength(1023)),
         1,
         {{kFirstKey, TextOfLength(1023)}},
         true},
        {"run of 1023 units, then a tag",
         longRunThenTag,
         1,
         {{kFirstKey, TextOfLength(1023)}, {KeyWithTag(0x0100), "e"}},
         true},
        {"tag at the end with 7 bytes after it", tagAtEnd, 1, {{kFirstKey, "Hi"}}, false},
        {"odd byte at the end", First("Hi").Raw({0x41}), 1, {{kFirstKey, "Hi"}}, false},
        {"zero unit cuts the text", First(u"ab\0cd"_qs), 1, {{kFirstKey, "ab"}}, false},
        {"cut in the first key", Signature().Raw({1, 2, 3}), 1, {}, false},
        {"run of 1024 units", First(TextOfLength(1024)), 0, {}, false},
    };
    CheckReadCases(cases, TaggedRun);
}

}  // namespace
