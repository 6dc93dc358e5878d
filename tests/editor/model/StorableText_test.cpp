/*
 * Pins down the notice for text that a file layout cannot store. A table of cases gives
 * UnstorableTextNotice a layout and a text and compares the whole returned string, where an empty
 * result means that the text fits. A last test runs StoresLatin1Only over five layouts and holds
 * it to the notice, so the two functions cannot drift apart.
 */
#include "StorableText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NoticeCase {
    const char* name;
    DataFileKind kind;
    QString text;
    QString notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

// Has to stay above kNoticeCases: objects at namespace scope are initialized in file order, and
// the table builds its notices from this one.
const QString kPrefix = QStringLiteral("このファイルの形式では保存できない文字が含まれています: ");

class UnstorableTextNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(UnstorableTextNoticeTest, NamesEveryCharacterTheLayoutCannotStore) {
    const NoticeCase& c = GetParam();
    EXPECT_EQ(UnstorableTextNotice(c.kind, c.text), c.notice);
}

// Characters are listed by first appearance, each as a code point with the character in
// parentheses. The thirteen kana show the cut: ten are named and the other three become ほか3種類. A
// surrogate without its partner gets its code alone.
const NoticeCase kNoticeCases[] = {
    {"LatinOneFits", TaggedRun, QStringLiteral("caf\u00e9 \u00ff"), QString()},
    {"EmptyFits", TaggedRun, QString(), QString()},
    {"Ellipsis", TaggedRun, QStringLiteral("a…b"), kPrefix + QStringLiteral("U+2026 (…)")},
    {"EveryOneOfSeveral", TaggedRun, QStringLiteral("“日本”"),
     kPrefix + QStringLiteral("U+201C (“)、U+65E5 (日)、U+672C (本)、U+201D (”)")},
    {"ARepeatedCharacterOnce", TaggedRun, QStringLiteral("日a日b本日"),
     kPrefix + QStringLiteral("U+65E5 (日)、U+672C (本)")},
    {"TenNamedThenCounted", TaggedRun, QStringLiteral("あいうえおかきくけこさしす"),
     kPrefix + QStringLiteral("U+3042 (あ)、U+3044 (い)、U+3046 (う)、U+3048 (え)、U+304A (お)、"
                              "U+304B (か)、U+304D (き)、U+304F (く)、U+3051 (け)、U+3053 (こ)、"
                              "ほか3種類")},
    {"PairAfterLoneSurrogate", TaggedRun, QString(QChar(0xDE00)) + QStringLiteral("x😀"),
     kPrefix + QStringLiteral("U+DE00、U+1F600 (😀)")},
    {"JustAboveLatinOne", TaggedRun, QStringLiteral("\u00ff\u0100"),
     kPrefix + QStringLiteral("U+0100 (\u0100)")},
    {"Japanese", TaggedRun, QStringLiteral("x日"), kPrefix + QStringLiteral("U+65E5 (日)")},
    {"PairIsOneCharacter", TaggedRun, QStringLiteral("a😀"),
     kPrefix + QStringLiteral("U+1F600 (😀)")},
    {"LoneSurrogateByCodeOnly", TaggedRun, QString(QChar(0xD83D)), kPrefix + "U+D83D"},
    {"LengthPrefixedLayoutsStoreAll", WordKeyed, QStringLiteral("…😀"), QString()},
    {"SixByteKeyStoresAll", SixByteKey, QStringLiteral("日本"), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnstorableTextNoticeTest, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// U+0100 is the first unit above Latin-1, so it is the lowest one that tells the layouts apart.
TEST(StoresLatin1OnlyTest, OnlyTheTaggedRunLayout) {
    for (const DataFileKind kind : {WordKeyed, NameKeyed, SixByteKey, SevenByteKey, TaggedRun}) {
        EXPECT_EQ(StoresLatin1Only(kind), kind == TaggedRun) << kind;
        // The mark agrees with what the layout really refuses.
        EXPECT_EQ(StoresLatin1Only(kind),
                  !UnstorableTextNotice(kind, QStringLiteral("\u0100")).isEmpty())
            << kind;
    }
}

}  // namespace
