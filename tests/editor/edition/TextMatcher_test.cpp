/*
 * Checks how TextMatcher finds and replaces text in its two modes, literal and regular expression,
 * with and without case. Two parameterized tests each run a table of named cases, one comparing
 * spans of start and length in UTF-16 units, the other the text after replacing. The remaining
 * tests cover patterns that cannot be used and the lowered search from CaseFolding.h. Several
 * cases hold lone surrogates, which must come through matching and replacing unchanged.
 */
#include "TextMatcher.h"
#include "CaseFolding.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* name;
    QString pattern;
    MatchOptions options;
    QString text;
    QList<MatchSpan> spans;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same one
// as FindCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

// `before`, one UTF-16 unit, then `after`: a lone surrogate inside a text.
QString WithUnit(const char16_t* before, char16_t unit, const char16_t* after) {
    return QString::fromUtf16(before) + QChar(unit) + QString::fromUtf16(after);
}

// The first flag makes case count, the second makes the pattern a regular expression.
const MatchOptions kFolded{false, false};
const MatchOptions kExact{true, false};
const MatchOptions kRegex{false, true};
const MatchOptions kExactRegex{true, true};

class TextMatcherFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(TextMatcherFindTest, FindsEveryMatchLeftToRightWithoutOverlap) {
    const FindCase& c = GetParam();
    const TextMatcher matcher(c.pattern, c.options);
    ASSERT_TRUE(matcher.IsValid()) << matcher.Error().toStdString();
    EXPECT_EQ(matcher.Find(c.text), c.spans);
    // Matches must agree with Find, also where an expression has only empty matches: "^" on "abc"
    // counts as no match.
    EXPECT_EQ(matcher.Matches(c.text), !c.spans.isEmpty());
}

// Positions count units, so the pair in "a𐐀" is {1, 2}. In "aaaa a" the search goes on behind each
// match, which gives 0 and 2 but not 1. In RegexPastALoneSurrogate, "Ember", the lone unit and the
// space take seven units, so "Potion" starts at 7; that holds only if whatever the engine sees for
// the surrogate is one unit long too.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMatcherFindTest,
    ::testing::Values(
        FindCase{"FoldedIgnoresCase", "ember", kFolded, "Ember potion, EMBER", {{0, 5}, {14, 5}}},
        FindCase{"FoldedUsesTheSimpleMapping", "iσ", kFolded, "xİΣ", {{1, 2}}},
        FindCase{"FoldedPairBeyondTheBmp", "𐐨", kFolded, "a𐐀", {{1, 2}}},
        FindCase{"FoldedPatternToo", "EMBER İ", kFolded, "an Ember i", {{3, 7}}},
        FindCase{"FoldedFullWidth", "ｚ", kFolded, "ＡＺ", {{1, 1}}},
        FindCase{"ExactKeepsCase", "Ember", kExact, "ember Ember", {{6, 5}}},
        FindCase{"NoOverlap", "aa", kFolded, "aaaa a", {{0, 2}, {2, 2}}},
        FindCase{"NoMatch", "火", kFolded, "Ember", {}},
        FindCase{"RegexGroups", "(\\w+) (Potion)", kRegex, "Ember potion", {{0, 12}}},
        FindCase{"RegexUnicodeWordClass", "\\w+", kExactRegex, "火の薬!", {{0, 3}}},
        FindCase{"RegexCaseCounts", "EMBER", kExactRegex, "ember", {}},
        FindCase{"RegexEmptyMatchesSkipped", "x*", kRegex, "axxb", {{1, 2}}},
        FindCase{"RegexOnlyEmptyMatches", "^", kRegex, "abc", {}},
        // The engine refuses a text that is not valid UTF-16; a lone
        // surrogate is a character like U+FFFD to it.
        FindCase{"RegexPastALoneSurrogate",
                 "Potion",
                 kRegex,
                 WithUnit(u"Ember", 0xD800, u" Potion"),
                 {{7, 6}}},
        FindCase{"RegexDotTakesALoneSurrogate",
                 "r.P",
                 kExactRegex,
                 WithUnit(u"r", 0xDC00, u"P"),
                 {{0, 3}}},
        FindCase{"RegexPairStaysOneCharacter",
                 ".",
                 kRegex,
                 WithUnit(u"𐐀", 0xD800, u""),
                 {{0, 2}, {2, 1}}},
        FindCase{"RegexReplacementCharacterStandsForIt",
                 "\\x{FFFD}",
                 kRegex,
                 WithUnit(u"a", 0xDFFF, u"b"),
                 {{1, 1}}}));

struct ReplaceCase {
    const char* name;
    QString pattern;
    MatchOptions options;
    QString text;
    QString replacement;
    QString result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class TextMatcherReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TextMatcherReplaceTest, ReplacesEveryMatch) {
    const ReplaceCase& c = GetParam();
    const TextMatcher matcher(c.pattern, c.options);
    ASSERT_TRUE(matcher.IsValid());
    // Groups and the stretches between matches have to come from the text as given. The engine
    // sees a lone surrogate as U+FFFD, and a result built from its view would contain that
    // character instead.
    EXPECT_EQ(matcher.ReplaceAll(c.text, c.replacement), c.result);
}

// In an expression's replacement, \1 stands for a group, and one that took no part or does not
// exist adds nothing: "[\1\2\3]" on "ab" gives "[a][b]". A doubled backslash becomes one and the
// digit after it stays plain; \n is not turned into a line break, and a backslash at the end is
// kept. In literal mode the replacement is copied as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMatcherReplaceTest,
    ::testing::Values(
        ReplaceCase{"FoldedLiteral", "ember potion", kFolded, "An Ember Potion, EMBER POTION.",
                    "火の薬", "An 火の薬, 火の薬."},
        ReplaceCase{"LiteralTakesBackslashAsIs", "a", kFolded, "xa", "\\1$1", "x\\1$1"},
        ReplaceCase{"RegexGroupsSwapped", "(\\w+) (\\w+)", kRegex, "Ember Potion!", "\\2 \\1",
                    "Potion Ember!"},
        ReplaceCase{"RegexMissingGroupIsEmpty", "(a)|(b)", kRegex, "ab", "[\\1\\2\\3]", "[a][b]"},
        ReplaceCase{"RegexBackslashes", "a", kRegex, "a", "\\\\1\\n\\", "\\1\\n\\"},
        ReplaceCase{"RegexEmptyMatchesInsertNothing", "x*", kRegex, "axb", "-", "a-b"},
        ReplaceCase{"NoMatchKeepsText", "q", kFolded, "abc", "z", "abc"},
        ReplaceCase{"ReplacementMayBeEmpty", "ab", kExact, "abcab", "", "c"},
        ReplaceCase{"RegexKeepsLoneSurrogatesOutsideMatches", "Potion", kRegex,
                    WithUnit(u"Ember", 0xD800, u" Potion") + QChar(0xDFFF), "薬",
                    WithUnit(u"Ember", 0xD800, u" 薬") + QChar(0xDFFF)},
        ReplaceCase{"RegexGroupCarriesTheLoneSurrogateItself", "(.)x", kRegex,
                    WithUnit(u"", 0xD800, u"x"), "[\\1]", WithUnit(u"[", 0xD800, u"]")}));

TEST(TextMatcherTest, BadOrEmptyPatternsSearchNothing) {
    const TextMatcher bad(QStringLiteral("(unclosed"), kRegex);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_FALSE(bad.Error().isEmpty());
    // The text equals the pattern, so falling back to a literal search would show up here as a
    // match.
    EXPECT_FALSE(bad.Matches(QStringLiteral("(unclosed")));
    EXPECT_EQ(bad.ReplaceAll(QStringLiteral("(unclosed"), QStringLiteral("x")),
              QStringLiteral("(unclosed"));
    // Taken literally, the same text is a fine pattern.
    EXPECT_TRUE(TextMatcher(QStringLiteral("(unclosed"), kFolded).IsValid());
    // An empty pattern is refused in both modes, so a caller has to check IsValid and not only
    // Error-prone expressions.
    for (const MatchOptions options : {kFolded, kRegex}) {
        const TextMatcher empty(QString(), options);
        EXPECT_FALSE(empty.IsValid());
        EXPECT_TRUE(empty.Find(QStringLiteral("abc")).isEmpty());
    }
}

TEST(CaseFoldingTest, IndexOfLoweredStartsWhereAsked) {
    const QString text = QStringLiteral("AbAB");
    // The text lowers to "abab", with hits at 0 and 2. From 1 the next hit is 2, and from 3 only
    // one unit is left, so nothing fits.
    EXPECT_EQ(IndexOfLowered(text, u"ab", 0), 0);
    EXPECT_EQ(IndexOfLowered(text, u"ab", 1), 2);
    EXPECT_EQ(IndexOfLowered(text, u"ab", 3), -1);
    // Each character keeps its length in units: İ becomes a plain i, and a pair becomes a pair.
    // Unicode's full lowering turns İ into two units, which would shift every later position
    // against the original text.
    EXPECT_EQ(LowerCase(u"İ𐐀"), QStringLiteral("i𐐨"));
}

}  // namespace
