/*
 * Builds files whose keys vary in length and checks them with CheckReadCases. Name appends a field
 * byte, a name length of four bytes and the name itself. Both the files and the expected keys go
 * through it, so a change to the key's layout has to be made there alone.
 */
#include "TableFixtures.h"

#include <gtest/gtest.h>

namespace {

// The first entry's one-byte field is 01: that is what makes the file NameKeyed.
Bytes Lead() {
    return Bytes().U32(0x20);
}

Bytes& Name(Bytes& b, int field, const QByteArray& name) {
    b.Raw({field}).U32(static_cast<uint32_t>(name.size()));
    b.data.append(name);
    return b;
}

// The key read back holds the field and the length as well as the name: "abc" under field 1 gives
// 1 + 4 + 3 = 8 bytes.
QByteArray Key(int field, const QByteArray& name) {
    Bytes b;
    return Name(b, field, name);
}

Bytes WithName(const QByteArray& name, const QString& text) {
    Bytes b = Lead();
    return Name(b, 1, name).LengthAndText(text);
}

TEST(NameKeyed, ReadsAndWritesBack) {
    // With field and length, 59 name bytes make a key of 64 bytes; 60 would make 65.
    const QByteArray name59(59, 'n');
    const QByteArray name60(60, 'n');
    Bytes two = WithName("abc", u"名前付き"_qs);
    Name(two, 7, "").LengthAndText("");
    Bytes cutInName = WithName("abc", "xy");
    cutInName.Raw({9}).U32(4).Raw({'a', 'b'});
    Bytes cutInNameLength = WithName("abc", "xy");
    // The field byte and two of the four bytes of the name length.
    cutInNameLength.Raw({9, 4, 0});
    Bytes cutInTextLength = WithName("abc", "xy");
    Name(cutInTextLength, 9, "d").Raw({2});
    Bytes hugeName = Lead();
    hugeName.Raw({1}).U32(0xFFFFFFFF).Raw({'a', 'b'});
    Bytes textTooLong = Lead();
    Name(textTooLong, 1, "k").U32(1024).Units(TextOfLength(1024));
    // A cut keeps the result at 1: chopping 3 of the 8 bytes of "wxyz" leaves two units and half
    // of a third, which is dropped. A length beyond its limit gives 0 and no entries.
    const std::vector<ReadCase> cases = {
        {"two entries, second without name and text",
         two,
         1,
         {{Key(1, "abc"), u"名前付き"_qs}, {Key(7, ""), ""}},
         true},
        {"name of 59 bytes", WithName(name59, "t"), 1, {{Key(1, name59), "t"}}, true},
        {"text of 1023 units",
         WithName("k", TextOfLength(1023)),
         1,
         {{Key(1, "k"), TextOfLength(1023)}},
         true},
        {"field byte alone at the end",
         WithName("abc", "xy").Raw({9}),
         1,
         {{Key(1, "abc"), "xy"}},
         false},
        {"cut in the name length", cutInNameLength, 1, {{Key(1, "abc"), "xy"}}, false},
        {"cut in the name", cutInName, 1, {{Key(1, "abc"), "xy"}}, false},
        {"cut in the text length", cutInTextLength, 1, {{Key(1, "abc"), "xy"}}, false},
        {"cut in the text",
         WithName("abc", "wxyz").data.chopped(3),
         1,
         {{Key(1, "abc"), "wx"}},
         false},
        {"name of 60 bytes", WithName(name60, "t"), 0, {}, false},
        {"name length 0xFFFFFFFF", hugeName, 0, {}, false},
        {"text length 1024", textTooLong, 0, {}, false},
    };
    CheckReadCases(cases, NameKeyed);
}

}  // namespace
