/*
 * Runs one list of files for both key lengths. CasesFor builds each from a lead value of four
 * bytes and entries of key, text length and text, and the tests hand the list to CheckReadCases
 * with the kind they expect. The first key's own bytes tell the two kinds apart, so the marked key
 * has to come first and the unmarked one second.
 */
#include "TableFixtures.h"

#include <gtest/gtest.h>

namespace {

// Key bytes 5 and 6 (file bytes 8 and 9 of the first entry) are 03 00 for a
// six-byte key; bytes 5 to 7 are 02 00 00 for a seven-byte key.
const QByteArray kSix = Hex("a1a2a3a4 0300");
const QByteArray kSixOther = Hex("b1b2b3b4 b5b6");
const QByteArray kSeven = Hex("a1a2a3a4 020000");
const QByteArray kSevenOther = Hex("b1b2b3b4 b5b6b7");

Bytes WithEntry(Bytes b, const QByteArray& key, const QString& text) {
    b.data.append(key);
    return b.LengthAndText(text);
}

std::vector<ReadCase> CasesFor(const QByteArray& key, const QByteArray& other) {
    const Bytes lead = Bytes().U32(0x30);
    const Bytes one = WithEntry(lead, key, u"鍵の長さ"_qs);
    Bytes tooLong = WithEntry(lead, key, "a");
    tooLong.data.append(other);
    // One past the longest text, 1023 units. The refusal also drops the good first entry: result 0
    // and no entries.
    tooLong.U32(1024).Units(TextOfLength(1024));
    Bytes huge = WithEntry(lead, key, "a");
    huge.data.append(other);
    // As a signed 32-bit number this length is -1, which a signed check against the limit would
    // let through.
    huge.U32(0xFFFFFFFF).Units("abc");
    // A cut is no failure: the result stays 1. Chopping 4 of the 8 bytes of "abcd" leaves "ab",
    // while an entry cut in its key or text length is dropped.
    return {
        {"one entry", one, 1, {{key, u"鍵の長さ"_qs}}, true},
        {"empty text, then 1023 units",
         WithEntry(WithEntry(lead, key, ""), other, TextOfLength(1023)),
         1,
         {{key, ""}, {other, TextOfLength(1023)}},
         true},
        {"empty last text",
         WithEntry(one, other, ""),
         1,
         {{key, u"鍵の長さ"_qs}, {other, ""}},
         true},
        {"zero unit cuts the text", WithEntry(lead, key, u"ab\0c"_qs), 1, {{key, "ab"}}, false},
        {"cut in the key", one.data + other.left(3), 1, {{key, u"鍵の長さ"_qs}}, false},
        {"cut in the text length",
         one.data + other + Hex("0100"),
         1,
         {{key, u"鍵の長さ"_qs}},
         false},
        {"cut in the text", WithEntry(lead, key, "abcd").data.chopped(4), 1, {{key, "ab"}}, false},
        {"text length 1024", tooLong, 0, {}, false},
        {"text length 0xFFFFFFFF", huge, 0, {}, false},
    };
}

TEST(SixByteKey, ReadsAndWritesBack) {
    CheckReadCases(CasesFor(kSix, kSixOther), SixByteKey);
}

TEST(SevenByteKey, ReadsAndWritesBack) {
    CheckReadCases(CasesFor(kSeven, kSevenOther), SevenByteKey);
}

}  // namespace
