/*
 * Checks the comparison of a text with its original wording. CheckText returns the problems it
 * finds as a set of bits, and CheckKindNames turns that set into names in a fixed order, which the
 * case tables compare as a list. The later tests take the parts one by one: the break counter, the
 * placeholder scanner, the name and message lists, and CheckTables, which applies the checks to
 * two tables entry by entry.
 */
#include "TextChecks.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// One case: original, current, layout, and the kinds expected (in report order).
struct CheckCase {
    const char* name;
    QString original;
    QString current;
    DataFileKind kind;
    // Compared as a whole list, so a surplus kind or another order fails the case too. An empty
    // list means no problem.
    QStringList kinds;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTextTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTextTest, ReportsExactlyTheExpectedKinds) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(CheckKindNames(CheckText(c.original, c.current, c.kind)), c.kinds);
}

// One unit over the limit: 1023 units pass as kLongest, and 1024 are reported as too long.
const QString kLong = QString(1024, u'a');
const QString kLongest = QString(1023, u'a');

// Line breaks: CR LF, lone CR and lone LF count one each; another form under
// an original of one form is a problem of its own.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, CheckTextTest,
    ::testing::Values(
        CheckCase{"crlf_for_lf_counts_the_same", "a\nb", "x\r\ny", SixByteKey, {"break-form"}},
        CheckCase{"lone_cr_for_lf_counts_the_same", "a\nb", "x\ry", SixByteKey, {"break-form"}},
        CheckCase{"lf_cr_is_two", "a\n\rb", "x\r\ny", SixByteKey, {"line-breaks"}},
        CheckCase{"missing_break", "a\nb", "ab", SixByteKey, {"line-breaks"}},
        CheckCase{"extra_break", "ab", "a\r\nb", SixByteKey, {"line-breaks"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unnumbered printf conversions take their arguments by position, so swapping %s and %d is a
// problem, while a changed width, %5d against %d, is not. A space after the percent sign makes it
// plain text, although C would read "% c" as a conversion with a flag. A brace field counts with
// up to 30 characters between the braces; with 31 it is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, CheckTextTest,
    ::testing::Values(
        CheckCase{
            "unnumbered_printf_reordered", "%s has %d", "%d: %s", SixByteKey, {"placeholders"}},
        CheckCase{"printf_with_flags", "%-08.3f", "x%-08.3f", SixByteKey, {}},
        CheckCase{"printf_width_may_differ", "%5d", "%d", SixByteKey, {}},
        CheckCase{"missing_printf", "%s!", "!", SixByteKey, {"placeholders"}},
        CheckCase{"percent_space_is_no_token", "100 % sure", "100 % sicher", SixByteKey, {}},
        CheckCase{"percent_space_added", "a", "b % c", SixByteKey, {}},
        CheckCase{"double_percent_is_text", "50%%", "50", SixByteKey, {}},
        CheckCase{"lone_brace_is_no_token", "a", "{ b", SixByteKey, {}},
        CheckCase{"nested_brace_is_no_token", "x", "{a{b", SixByteKey, {}},
        CheckCase{"brace_field_missing", "{name} came", "came", SixByteKey, {"placeholders"}},
        CheckCase{"brace_field_renamed", "{name}", "{nom}", SixByteKey, {"placeholders"}},
        CheckCase{
            "brace_field_too_long", QString("a"), "{" + QString(31, u'x') + "}", SixByteKey, {}},
        CheckCase{"brace_field_longest",
                  QString("a"),
                  "{" + QString(30, u'x') + "}",
                  SixByteKey,
                  {"placeholders"}},
        CheckCase{"angle_tag_missing", "<red>hot</red>", "hot", SixByteKey, {"placeholders"}},
        CheckCase{"angle_tag_kept", "<red>hot</red>", "<red>heiss</red>", SixByteKey, {}},
        CheckCase{"lone_angle_is_no_token", "a", "1 < 2", SixByteKey, {}},
        CheckCase{"backslash_letter", "a\\nb", "ab", SixByteKey, {"placeholders"}},
        CheckCase{"backslash_space_is_no_token", "a", "a\\ b", SixByteKey, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Just the two ends of the text matter, and there the exact characters count: U+3000 in place of a
// leading space is reported, while extra spaces between words are not.
INSTANTIATE_TEST_SUITE_P(
    Whitespace, CheckTextTest,
    ::testing::Values(
        CheckCase{
            "inner_fullwidth_space_is_fine", "ab", QString::fromUtf8("a\u3000b"), SixByteKey, {}},
        CheckCase{"inner_spaces_are_fine", "a b", "a  b  c", SixByteKey, {}},
        CheckCase{"leading_space_lost", " a", "a", SixByteKey, {"whitespace"}},
        CheckCase{"trailing_tab_added", "a", "a\t", SixByteKey, {"whitespace"}},
        CheckCase{"leading_fullwidth_for_space",
                  " a",
                  QString::fromUtf8("\u3000a"),
                  SixByteKey,
                  {"whitespace"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An unchanged text gives no problem even at 1024 units, and an emptied one reports "empty" alone.
// The last case collects the other kinds in one text: two CR LF breaks become one LF, %s, the
// leading space and the control character are lost, and 1100 kana plus the break make 1101 units
// that a tagged run cannot hold.
INSTANTIATE_TEST_SUITE_P(
    LengthAndLayout, CheckTextTest,
    ::testing::Values(
        CheckCase{"emptied", "a", "", SixByteKey, {"empty"}},
        CheckCase{"empty_stays_empty", "", "", SixByteKey, {}},
        CheckCase{"filled_from_empty", "", "a", SixByteKey, {}},
        CheckCase{"longest_is_fine", "a", kLongest, SixByteKey, {}},
        CheckCase{"one_unit_too_long", "a", kLong, SixByteKey, {"too-long"}},
        CheckCase{
            "wide_unit_in_tagged_run", "a", QString::fromUtf8("あ"), TaggedRun, {"unstorable"}},
        CheckCase{"latin1_in_tagged_run", "a", QString::fromUtf8("é"), TaggedRun, {}},
        CheckCase{"wide_unit_elsewhere", "a", QString::fromUtf8("あ"), SixByteKey, {}},
        CheckCase{"unchanged_is_never_checked", kLong, kLong, SixByteKey, {}},
        CheckCase{"all_in_table_order",
                  QStringLiteral(" %s\r\n a\r\nb\u0001"),
                  QString(1100, QChar(0x3042)) + "\n",
                  TaggedRun,
                  {"line-breaks", "placeholders", "whitespace", "too-long", "unstorable", "control",
                   "break-form"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckParts, CountsBreaksAndListsTokensInTextOrder) {
    // CR LF is one break, then CR, LF, LF and CR add one each, because LF CR is not a pair: five
    // in all.
    EXPECT_EQ(CountLineBreaks("a\r\nb\rc\nd\n\r"), 5);
    // "%%" is text; printf finds a conversion inside a brace field too.
    EXPECT_EQ(PlaceholderTokens("%d%%{x}<b>\\n % {"), QStringList({"%d", "{x}", "<b>", "\\n"}));
    // The brace field starts before the conversion inside it and so comes first.
    EXPECT_EQ(PlaceholderTokens("{%s}%ld"), QStringList({"{%s}", "%s", "%ld"}));
}

TEST(CheckParts, KindsHaveNamesAndJapaneseTexts) {
    // Count stands after the last kind, so its bit minus one sets the bits of the kinds below it.
    const CheckKinds all = KindBit(CheckKind::Count) - 1;
    EXPECT_EQ(CheckKindNames(all),
              QStringList({"line-breaks", "placeholders", "whitespace", "empty", "too-long",
                           "unstorable", "control", "break-form", "inconsistent", "overflow",
                           "term", "forbidden", "untranslated-term"}));
    const QStringList texts = CheckKindTexts(all);
    // Must stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(texts.size(), 13);
    EXPECT_EQ(texts[0], QString::fromUtf8("改行の数が原文と違います"));
    EXPECT_EQ(texts[6], QString::fromUtf8("制御文字が原文と違います"));
    EXPECT_EQ(texts[7], QString::fromUtf8("改行の形式が原文と違います"));
    EXPECT_EQ(texts[8], QString::fromUtf8("同じ原文に別の訳があります"));
    EXPECT_EQ(texts[9], QString::fromUtf8("テキストボックスからはみ出しています"));
    EXPECT_EQ(texts[10], QString::fromUtf8("用語集の訳語が使われていません"));
    // The set drops duplicates, so 13 left means that no two kinds share a message, including
    // those not spelled out above.
    EXPECT_EQ(QSet<QString>(texts.cbegin(), texts.cend()).size(), 13);
}

TEST(CheckTables, ListsChangedEntriesWithProblemsOnlyWhenCountsMatch) {
    TextTable original;
    TextTable current;
    for (const char* text : {"a\nb", "x", "%s"}) {
        original.Append(TextEntry{0, {}, QString::fromLatin1(text)});
    }
    for (const char* text : {"a\nb", "y", "s"}) {
        current.Append(TextEntry{0, {}, QString::fromLatin1(text)});
    }
    // Position counts from zero. Entry 0 is unchanged, entry 1 changes without a problem, and
    // entry 2 loses its %s, so it is the one listed.
    const QList<EntryProblem> problems = CheckTables(original, current);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].position, 2);
    EXPECT_EQ(problems[0].kinds, KindBit(CheckKind::Placeholders));
    // With four entries against three the pairing is unknown, so the result is empty although
    // entry 2 still lacks its placeholder.
    current.Append(TextEntry{0, {}, QString()});
    EXPECT_TRUE(CheckTables(original, current).isEmpty());
}

}  // namespace
