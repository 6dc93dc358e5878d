/*
 * Checks how LayOutText divides a text into the lines a box shows, and how it reports a text that
 * is too big. The tests are tables of cases: each text is laid out in a CharacterBox with
 * TenPixelMeasurer, so widths can be counted in characters. The line texts are compared through
 * Texts, and the overrun through pixelsOver, linesOver and Fits.
 */
#include "BoxLayout.h"
#include "BoxLineBreaks.h"
#include "BoxTestMeasure.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* name;
    QString text;
    // CharacterBox turns this into pixels: 5 characters make a box 50 px wide.
    int characters;  // box width in characters
    bool wraps;
    QStringList lines;
};

QStringList Texts(const BoxLayout& layout) {
    QStringList texts;
    for (const LaidOutLine& line : layout.lines) {
        texts.append(line.text);
    }
    return texts;
}

TEST(BoxLayout, NoLineStartsOrEndsWhereJapaneseRulesForbid) {
    std::vector<LayoutCase> cases;
    // Each character that never starts a line, where greedy filling would put
    // it first: the character before it comes down with it.
    const QString noStart =
        u"、。，．・：；？！ー」』）】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"_qs;
    for (const QChar c : noStart) {
        // The first five characters fill the line exactly, so c would open the second one. お moves
        // down with it, which leaves four characters on each line.
        cases.push_back({"never starts",
                         u"あいうえお"_qs + c + u"かき"_qs,
                         5,
                         true,
                         {u"あいうえ"_qs, u"お"_qs + c + u"かき"_qs}});
    }
    // After a space Unicode's rules alone would break before some of them
    // (ー, ・, the small kana): the rule still holds.
    for (const QChar c : noStart) {
        // "xy ab " already takes all six places. The break before c is forbidden, so the line goes
        // back to the space after "xy", and "ab ", c and かき fill the second line with exactly six.
        cases.push_back({"never starts, after a space",
                         u"xy ab "_qs + c + u"かき"_qs,
                         6,
                         true,
                         {u"xy"_qs, u"ab "_qs + c + u"かき"_qs}});
    }
    // Each one that never ends a line, where greedy filling would end on it.
    for (const QChar c : u"「『（【〔〈《"_qs) {
        // The opening bracket would be the fifth and last character of the first line, so it moves
        // down and that line stays one character short.
        cases.push_back({"never ends",
                         u"あいうえ"_qs + c + u"かきく"_qs,
                         5,
                         true,
                         {u"あいうえ"_qs, c + u"かきく"_qs}});
    }
    for (const LayoutCase& c : cases) {
        // Nine lines are more than any case here needs, so Fits() can fail only on width.
        const BoxLayout layout =
            LayOutText(c.text, CharacterBox(c.characters, 9, c.wraps), TenPixelMeasurer());
        EXPECT_EQ(Texts(layout), c.lines) << c.name << ": " << c.text.toStdString();
        EXPECT_TRUE(layout.Fits()) << c.text.toStdString();
    }
}

TEST(BoxLayout, LaysOutLinesAsTheBoxShowsThem) {
    const LayoutCase cases[] = {
        {"greedy",
         u"あいうえおかきくけこさ"_qs,
         5,
         true,
         {u"あいうえお"_qs, u"かきくけこ"_qs, u"さ"_qs}},
        {"words at spaces, the space hangs", u"ab cd ef"_qs, 5, true, {u"ab cd"_qs, u"ef"_qs}},
        {"a word longer than the box alone",
         u"a verylongword b"_qs,
         5,
         true,
         {u"a"_qs, u"verylongword"_qs, u"b"_qs}},
        {"typed breaks start lines",
         u"ab\nあいうえおか"_qs,
         5,
         true,
         {u"ab"_qs, u"あいうえお"_qs, u"か"_qs}},
        {"CR LF and a lone CR", u"ab\r\ncd\ref"_qs, 5, true, {u"ab"_qs, u"cd"_qs, u"ef"_qs}},
        {"an empty line stays", u"ab\n\ncd"_qs, 5, true, {u"ab"_qs, u""_qs, u"cd"_qs}},
        {"a pair is never split",
         u"\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7"_qs,
         5,
         true,
         {u"\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7"_qs, u"\U00020BB7"_qs}},
        {"no wrapping: the text's own lines",
         u"abcdefg\r\nab"_qs,
         5,
         false,
         {u"abcdefg"_qs, u"ab"_qs}},
    };
    for (const LayoutCase& c : cases) {
        const BoxLayout layout =
            LayOutText(c.text, CharacterBox(c.characters, 9, c.wraps), TenPixelMeasurer());
        EXPECT_EQ(Texts(layout), c.lines) << c.name;
        for (const LaidOutLine& line : layout.lines) {
            // start is an index into the original text, so it must count the spaces and breaks
            // that no line shows. In "ab\r\ncd\ref" the lines start at 0, 4 and 7; a surrogate
            // pair counts as two units, so the sixth pair starts at 10.
            EXPECT_EQ(c.text.mid(line.start, line.text.size()), line.text) << c.name;
        }
    }
}

TEST(BoxLayout, SaysHowFarOverTheBoxIs) {
    struct Case {
        const char* name;
        QString text;
        bool wraps;
        int pixelsOver;
        int linesOver;
    };
    // The box is 50 px wide and has two lines. "abcdefg" is 70 px, so 20 over. In the last case
    // the lines are "a", "verylongword" and "b c": the twelve-letter word is 120 px, 70 over, and
    // the third line is one too many.
    const Case cases[] = {
        {"fits", u"ab\ncd"_qs, false, 0, 0},
        {"a line too wide", u"abcdefg\ncd"_qs, false, 20, 0},
        {"a word too long", u"abcdefg"_qs, true, 20, 0},
        {"wrapped past the last line", u"あいうえおかきくけこさ"_qs, true, 0, 1},
        {"typed past the last line", u"a\nb\nc\nd"_qs, false, 0, 2},
        {"both", u"a verylongword b c"_qs, true, 70, 1},
    };
    for (const Case& c : cases) {
        const BoxLayout layout =
            LayOutText(c.text, CharacterBox(5, 2, c.wraps), TenPixelMeasurer());
        EXPECT_EQ(layout.pixelsOver, c.pixelsOver) << c.name;
        EXPECT_EQ(layout.linesOver, c.linesOver) << c.name;
        // A text fits only when neither measure is over; one alone is enough to refuse it.
        EXPECT_EQ(layout.Fits(), c.pixelsOver == 0 && c.linesOver == 0) << c.name;
    }
}

}  // namespace
