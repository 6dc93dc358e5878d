/*
 * Checks both directions between stored text, whose line breaks may mix several forms, and the
 * edit box's text, where each break is a single LF. ToEditableText notes the replaced forms in
 * order, and FromEditableText uses them to give the breaks that the edit left alone their old form
 * back. A break that was typed gets the form passed in, which TypedBreak picks in the table tests.
 */
#include "EditLineBreaks.h"
#include "LineBreakForms.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// ---- stored text -> edit text ---------------------------------------------------

struct ShowCase {
    const char* name;
    QString stored;
    QString text;
    // One form for each LF in `text`, in the same order; this pairing is what makes the way back
    // possible.
    QStringList breaks;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ToEditableTextTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ToEditableTextTest, ShowsEveryBreakAsLfAndNotesItsForm) {
    const ShowCase& c = GetParam();
    const EditableText shown = ToEditableText(c.stored);
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.breaks, c.breaks);
}

// CR LF is taken as one break wherever the two stand together in that order, so "\r\r\n" gives two
// breaks and "\n\r" gives two as well. U+2029, U+FDD0 and U+FDD1 also show as LF, but U+2028 stays
// in the text as it is.
const ShowCase kShowCases[] = {
    {"NoBreak", "abc", "abc", {}},
    {"Mixed", "a\r\nb\nc\rd", "a\nb\nc\nd", {"\r\n", "\n", "\r"}},
    {"CrBeforeCrLf", "\r\r\n", "\n\n", {"\r", "\r\n"}},
    {"LfCrIsTwoBreaks", "a\n\rb", "a\n\nb", {"\n", "\r"}},
    {"ParagraphSeparator", QStringLiteral("x\u2029y"), "x\ny", {QStringLiteral("\u2029")}},
    {"FrameMarks",
     QStringLiteral("\uFDD0a\uFDD1"),
     "\na\n",
     {QStringLiteral("\uFDD0"), QStringLiteral("\uFDD1")}},
    {"LineSeparatorIsNoParagraph", QStringLiteral("x\u2028y"), QStringLiteral("x\u2028y"), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToEditableTextTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- edited text -> stored text ---------------------------------------------------

struct StoreCase {
    const char* name;
    QString stored;  // before the edit
    QString edited;  // the edit box's text, breaks as LF
    QString result;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class FromEditableTextTest : public ::testing::TestWithParam<StoreCase> {};

// A new break takes the stored text's first break, else CR LF (the edit
// dialog's order when neither the original nor the file has one).
TEST_P(FromEditableTextTest, KeepsUntouchedBreaks) {
    const StoreCase& c = GetParam();
    EXPECT_EQ(FromEditableText(ToEditableText(c.stored), c.edited, TypedBreak({}, c.stored, {})),
              c.result);
}

// Breaks are matched by their place in the text, not by counting: in DeletedBreakLeavesOthers the
// first LF of "ab\nc" gets the CR, the second stored form. In NewBreakInMixedText the added break
// takes CR, the first form, not the nearer LF. A frame mark does not serve as the form of a new
// break, which becomes CR LF instead.
const StoreCase kStoreCases[] = {
    {"UnchangedMixed", "a\r\n\r\n\n\rb", "a\n\n\n\nb", "a\r\n\r\n\n\rb"},
    {"LetterAddedAtEnd", "a\r\nb\nc\rd", "a\nb\nc\ndz", "a\r\nb\nc\rdz"},
    {"LetterAddedAtStart", "a\r\nb\nc\rd", "za\nb\nc\nd", "za\r\nb\nc\rd"},
    {"ParagraphSeparatorKept", QStringLiteral("x\u2029y"), "x\ny!", QStringLiteral("x\u2029y!")},
    {"NewBreakTakesFirstForm", "a\r\nb", "a\nNEW\nb", "a\r\nNEW\r\nb"},
    {"NewBreakInMixedText", "a\rb\nc", "a\nb\nc\nd", "a\rb\nc\rd"},
    {"NewBreakWithoutAnyIsCrLf", "ab", "a\nb", "a\r\nb"},
    {"NewBreakAfterFrameMarkIsCrLf", QStringLiteral("a\uFDD0b"), "a\nb\nc",
     QStringLiteral("a\uFDD0b\r\nc")},
    {"DeletedBreakLeavesOthers", "a\r\nb\rc", "ab\nc", "ab\rc"},
    {"TwoEditsKeepBreaksBetween", "1\r2\n3\r\n4", "1x\n2\n3\n4y", "1x\r2\n3\r\n4y"},
    {"LineDeletedInMiddle", "a\r\nb\nc\rd", "a\nc\nd", "a\r\nc\rd"},
    {"FrameMarkKept", QStringLiteral("a\uFDD0b"), "a\nbc", QStringLiteral("a\uFDD0bc")},
    {"LoneCrAtEndKept", "a\r", "ab\n", "ab\r"},
    {"EmptiedText", "a\r\nb", "", ""},
    {"RewrittenTextKeepsTheCommonBreak", "p\rq", "x\ny", "x\ry"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FromEditableTextTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromEditableTextTest, LongRewriteBeyondTheDiffGivesNewBreaksTheNewForm) {
    // Two texts too large to diff: breaks inside the changed middle count as new.
    QString stored = "a\r\n";
    QString edited = "a\n";
    for (int i = 0; i < 2000; ++i) {
        stored += u'x';
        edited += u'y';
    }
    stored += "\rz";
    edited += "\nz";
    // The first and the last break lie in the unchanged start "a\n" and end "\nz", so they keep CR
    // LF and CR even without a diff.
    EXPECT_EQ(FromEditableText(ToEditableText(stored), edited, "\r\n"),
              "a\r\n" + QString(2000, u'y') + "\rz");
    edited.insert(1000, QChar(u'\n'));
    const QString result = FromEditableText(ToEditableText(stored), edited, "\r\n");
    // The new break is at index 1000 of the edited text. The first break grew from one character
    // to two, so in the result it begins at 1001, with a "y" on either side.
    EXPECT_EQ(result.mid(1000, 4), "y\r\ny");
}

}  // namespace
