/*
 * Reads files in the WordKeyed layout, where an entry is a run of 32-bit key words, a length word
 * and the text, with nothing to mark where the key stops. The reader finds the text by its first
 * word of 0x10000 or more, which two text units normally make, and takes the word before it as the
 * length. Texts of no or one unit at the end of the file need their own handling. The cases cover
 * that scan, files cut short, and the limits beyond which a file is refused.
 */
#include "TableFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kLead = 0x00000009;

Bytes Lead() {
    return Bytes().U32(kLead);
}

// n key words 0x0010, 0x0011, ...: all below 0x10000, none 0 or 1, and none
// that makes byte 8 look like the mark of another layout.
Bytes& KeyWords(Bytes& b, int n) {
    for (int i = 0; i < n; ++i) {
        b.U32(static_cast<uint32_t>(0x10 + i));
    }
    return b;
}

// The key expected for an entry begun with KeyWords; 14 words make 56 bytes.
QByteArray KeyBytes(int n) {
    Bytes b;
    return KeyWords(b, n);
}

TEST(WordKeyed, ReadsAndWritesBack) {
    // 14 key words is the most an entry may have; the next two files have 15 and are refused.
    Bytes fourteen = Lead();
    KeyWords(fourteen, 14).LengthAndText("abc");
    Bytes fifteen = Lead();
    KeyWords(fifteen, 15).LengthAndText("abc");
    // Ends in an empty text, so the limit is checked on the path for a last entry as well, where
    // no big word stops the scan.
    Bytes fifteenAtEnd = Lead();
    KeyWords(fifteenAtEnd, 15).U32(0);
    // The text follows the sixteenth small word directly, with no length of its own.
    Bytes sixteenSmallWords = Lead();
    KeyWords(sixteenSmallWords, 16).Units("ab");
    // In "two entries" the words are 7, 4 and then "ab", which reads as 0x00620061. That is the
    // first big word, so 4 is the length and 7 the key. A file that starts with such a word has
    // nothing before it to serve as a length and is refused. Files with units cut off or bytes
    // dropped cannot come back the same: "ab\0d" is read as "ab", so the writer would store the
    // length 2, not 4.
    const std::vector<ReadCase> cases = {
        {"lead value only", Lead(), 1, {}, true},
        {"two entries",
         Lead().U32(7).LengthAndText("abcd").U32(1).U32(2).LengthAndText("xy"),
         1,
         {{Hex("07000000"), "abcd"}, {Hex("01000000 02000000"), "xy"}},
         true},
        {"no key words",
         Lead().LengthAndText("ab").U32(4).LengthAndText("cd"),
         1,
         {{QByteArray(), "ab"}, {Hex("04000000"), "cd"}},
         true},
        {"Japanese text",
         Lead().U32(3).LengthAndText(u"日本語のテキスト"_qs),
         1,
         {{Hex("03000000"), u"日本語のテキスト"_qs}},
         true},
        // The scan runs through an empty text's length word into the next key.
        {"empty text in the middle merges",
         Lead().U32(5).U32(0).U32(6).LengthAndText("cd"),
         1,
         {{Hex("05000000 00000000 06000000"), "cd"}},
         true},
        {"one-unit text in the middle",
         Lead().U32(5).LengthAndText("q").U32(6).LengthAndText("ab"),
         1,
         {{Hex("05000000"), "q"}, {Hex("06000000"), "ab"}},
         true},
        // A last entry with an empty or one-unit text ends exactly at the end.
        {"empty last text",
         Lead().U32(5).LengthAndText("abcd").U32(6).U32(0),
         1,
         {{Hex("05000000"), "abcd"}, {Hex("06000000"), ""}},
         true},
        {"one-unit last text",
         Lead().U32(5).LengthAndText("abcd").U32(6).LengthAndText("z"),
         1,
         {{Hex("05000000"), "abcd"}, {Hex("06000000"), "z"}},
         true},
        {"one-unit last text without key",
         Lead().U32(5).LengthAndText("abcd").LengthAndText("z"),
         1,
         {{Hex("05000000"), "abcd"}, {QByteArray(), "z"}},
         true},
        {"empty only entry",
         Lead().U32(0x12).U32(0x13).U32(0),
         1,
         {{Hex("12000000 13000000"), ""}},
         true},
        {"one-unit last text that is zero",
         Lead().U32(6).U32(1).U16(0),
         1,
         {{Hex("06000000"), ""}},
         false},
        {"zero unit cuts the text",
         Lead().U32(6).U32(4).Units(u"ab\0d"_qs),
         1,
         {{Hex("06000000"), "ab"}},
         false},
        {"text of 1023 units",
         Lead().U32(6).LengthAndText(TextOfLength(1023)),
         1,
         {{Hex("06000000"), TextOfLength(1023)}},
         true},
        {"14 key words", fourteen, 1, {{KeyBytes(14), "abc"}}, true},
        // Cut short by the end of the file: the table ends before that entry.
        {"cut in a key word",
         Lead().U32(5).LengthAndText("abcd").Raw({7, 0}),
         1,
         {{Hex("05000000"), "abcd"}},
         false},
        {"cut after key words",
         Lead().U32(5).LengthAndText("abcd").U32(6).U32(7),
         1,
         {{Hex("05000000"), "abcd"}},
         false},
        {"cut in the length word",
         Lead().U32(5).LengthAndText("abcd").U32(6).Raw({3, 0}),
         1,
         {{Hex("05000000"), "abcd"}},
         false},
        {"empty text followed by a stray byte", Lead().U32(6).U32(0).Raw({1}), 1, {}, false},
        // A text cut short keeps the units that are there.
        {"cut in the text",
         Lead().U32(6).U32(5).Units("abc"),
         1,
         {{Hex("06000000"), "abc"}},
         false},
        // Beyond the readers' limits: the whole file is refused.
        {"15 key words", fifteen, 0, {}, false},
        {"15 key words, empty last text", fifteenAtEnd, 0, {}, false},
        {"16 small words before the text", sixteenSmallWords, 0, {}, false},
        {"text length 1024", Lead().U32(6).LengthAndText(TextOfLength(1024)), 0, {}, false},
        {"text length 0xFFFF", Lead().U32(6).U32(0xFFFF).Units("ab"), 0, {}, false},
        {"text where an entry starts", Lead().Units("abcd"), 0, {}, false},
        {"big word after an empty text", Lead().U32(6).U32(0).Units("abcd"), 0, {}, false},
    };
    // This also requires each accepted file to be recognised as WordKeyed, so the key words must
    // not resemble another layout.
    CheckReadCases(cases, WordKeyed);
}

}  // namespace
