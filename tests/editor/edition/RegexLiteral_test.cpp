/*
 * Checks the literal piece drawn from a regular expression, and that TextMatcher still agrees with
 * Qt's own engine on what an expression finds. The first test pins the piece for patterns of many
 * shapes. The second runs every pattern over every text, with and without case, and compares
 * finding, testing and replacing with PlainMatches. A piece that some match lacks would make a
 * search that relies on it lose matches.
 */
#include "RegexLiteral.h"
#include "TextMatcher.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct LiteralCase {
    QString pattern;
    bool caseSensitive;
    QString literal;
};

TEST(RegexLiteralTest, ReadsThePieceEveryMatchHoldsOrNothingWhenUnsure) {
    // "colou?r" gives "colo": the u may be absent, which cuts the pattern into "colo" and "r", and
    // the longer piece is taken. "ab+c" gives "ab", since one b is certain but more may stand
    // before the c. The empty answers are for patterns where no piece is relied on, such as
    // alternatives at the top level or inline options.
    const QList<LiteralCase> cases = {
        {"(\\w+) potion", true, " potion"},
        {"(\\w+) potion", false, " pot"},  // i may match İ or ı
        {"Kiss me", false, " me"},         // K, i and s are left out
        {"colou?r", true, "colo"},
        {"ab+c", true, "ab"},
        {"a{0,2}bcd", true, "bcd"},
        {"x{2}yz", true, "yz"},
        {"ab*?cd", true, "cd"},
        {"\\d+ gold\\.", true, " gold."},
        {"[abc]+def", true, "def"},
        {"[]x)]yz", true, "yz"},
        {"[[:alpha:])]+de", true, "de"},
        {"^\\bEmber\\b$", true, "Ember"},
        {"(a)(?=b)cd", true, "cd"},
        {"(?:a|b)cd", true, "cd"},
        {"火の薬.*を飲む", false, "火の薬"},
        {"😀abc", true, "abc"},
        {"ＡＢcd", false, "cd"},  // full-width letters have other cases
        {"cat|dog", true, ""},
        {"(?i)Potion", true, ""},
        {"a(?x) b c d", true, ""},
        {"((?x)#)abc(\nz)", true, ""},
        {"\\Qa.b\\E", true, ""},
        {"\\x{41}BCD", true, ""},
        {"(a)\\1bcd", true, ""},
        {"a{,3}bcd", true, ""},
        {"(*UCP)abc", true, ""},
        {"", true, ""},
    };
    for (const LiteralCase& c : cases) {
        EXPECT_EQ(RequiredLiteral(c.pattern, c.caseSensitive), c.literal)
            << c.pattern.toStdString() << (c.caseSensitive ? " (case counts)" : "");
    }
}

// Every non-empty match, the plain way: what the matcher must still find.
QList<MatchSpan> PlainMatches(const QString& pattern, bool caseSensitive, const QString& text) {
    // Unicode properties let \w take kana and other letters beyond ASCII, as TextMatcher does;
    // without the flag the two sides would read the same pattern differently.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!caseSensitive) {
        flags |= QRegularExpression::CaseInsensitiveOption;
    }
    QList<MatchSpan> spans;
    auto it = QRegularExpression(pattern, flags).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > 0) {
            spans.append({match.capturedStart(), match.capturedLength()});
        }
    }
    return spans;
}

TEST(RegexLiteralTest, MatcherFindsWhatThePlainExpressionFinds) {
    // Puts the hits behind 5,000 units of filler. "x{2}(?= Ember)" can match only the last two of
    // them, at 4998.
    const QString kLong = QString(5000, u'x') + QStringLiteral(" Ember potion");
    const QStringList texts = {
        "",
        "Ember potion",
        "EMBER POTION and ember Potion",
        "emberpotion",
        "CROſS the KING",           // long s, Kelvin sign
        "İstanbul ıstanbul",        // dotted and dotless i
        "ＥＭＢＥＲ ｐｏｔｉｏｎ",  // full width
        "火の薬を飲む。火の薬を飲んだ",
        "😀 potion 😀abc",
        "colour color colr",
        "a color only",
        "a.b a b gold. 12 gold.",
        kLong,
    };
    // With case ignored, "cross" must match across the long s and "king" across the Kelvin sign,
    // so a search for a plain s or k would miss them.
    const QStringList patterns = {
        "(\\w+) potion", "ember",          "cross",       "king", "İstanbul",
        "istanbul",      "ｅｍｂｅｒ",     "火の薬.*?飲", "😀abc", "colou?r",
        "\\d+ gold\\.",  "x{2}(?= Ember)", "[ck]ross",
    };
    for (const QString& pattern : patterns) {
        for (const bool caseSensitive : {true, false}) {
            const TextMatcher matcher(pattern, {caseSensitive, true});
            ASSERT_TRUE(matcher.IsValid()) << pattern.toStdString();
            for (const QString& text : texts) {
                const QList<MatchSpan> plain = PlainMatches(pattern, caseSensitive, text);
                EXPECT_EQ(matcher.Find(text), plain)
                    << pattern.toStdString() << " in " << text.left(40).toStdString()
                    << (caseSensitive ? " (case counts)" : "");
                EXPECT_EQ(matcher.Matches(text), !plain.isEmpty()) << pattern.toStdString();
                // No text holds a "#" and no match is empty, so a replacement changes the text
                // exactly when there is a match.
                EXPECT_EQ(matcher.ReplaceAll(text, "#") == text, plain.isEmpty());
            }
        }
    }
}

}  // namespace
