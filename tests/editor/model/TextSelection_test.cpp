/*
 * Checks keyword search, the keyword list, the status line, edits and the title of TextSelection.
 * Tests that need entries write a data file with WritePair, with or without an original beside it,
 * open it through OpenSelection and then look at rows, texts and returned outcomes. The others
 * call the class on plain values. Larger groups are tables run by parameterized suites, where the
 * name of each case becomes the test name. Rows and edits count entries from 1, while positions
 * and text lookups count from 0, so entry 3 is position 2.
 */
#include "TextSelection.h"

#include "RecordingReporter.h"
#include "SelectionFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Keeps the order of the rows, so comparing the result checks their order as well as which ones
// were found.
std::vector<int> Numbers(const QList<SelectionRow>& rows) {
    std::vector<int> numbers;
    for (const SelectionRow& row : rows) {
        numbers.push_back(row.Number);
    }
    return numbers;
}

// Copies into the vector type the expected lists use, so EXPECT_EQ can compare and print both
// sides.
std::vector<int> Positions(const EditOutcome& outcome) {
    return std::vector<int>(outcome.positions.begin(), outcome.positions.end());
}

// ---- search -----------------------------------------------------------------

// Original and current texts of the search fixture, one pair per entry.
const QStringList kSearchOriginals = {
    "Hello",
    "xABCx",
    "abc",
    "",
    "Straße",
    QStringLiteral("ΣΊΣΥΦΟΣ"),
    QStringLiteral("İstanbul"),
    QStringLiteral("ＡＢＣ"),
    QStringLiteral("カタカナ"),
    QStringLiteral("café"),
    QStringLiteral("😀smile"),
    "aaab",
    QStringLiteral("λόγος"),
    QStringLiteral("𐐀𐐨 Deseret"),
};
// Parallel to kSearchOriginals: entry i here belongs to entry i there. Both lists need the same
// length, because the search test indexes the two of them with row.Number - 1.
const QStringList kSearchCurrents = {
    QStringLiteral("こんにちは"), "", "ABC", "tail", "STRASSE", "", "", "",
    QStringLiteral("ひらがな"),   "", "",    "",     "",        "",
};

struct SearchCase {
    const char* name;
    QString keyword;
    // Expected row numbers, counted from 1, in the order the rows are returned.
    std::vector<int> numbers;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

// The folder fixture is already a GoogleTest fixture, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second testing::Test base.
class SearchTest : public SelectionFolderTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, FiltersRows) {
    WritePair(kSearchCurrents, &kSearchOriginals);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    const SearchCase& c = GetParam();
    const QList<SelectionRow> rows = selection.BuildRows(c.keyword);
    EXPECT_EQ(Numbers(rows), c.numbers);
    // A filtered row must keep the number and both texts of its own entry. For "aab" the single
    // row returned is number 12, and it is compared with index 11 of each list.
    for (const SelectionRow& row : rows) {
        EXPECT_EQ(row.OriginalText, kSearchOriginals[row.Number - 1]);
        EXPECT_EQ(row.CurrentText, kSearchCurrents[row.Number - 1]);
    }
}

// A row is found when either text contains the keyword after each character is lowered on its own;
// the row number is not searched. "ab" finds row 2 (xABCx), row 3 (abc) and row 12 (aaab), but not
// row 8, whose letters are full-width. "ss" finds row 5 only through its current text STRASSE,
// since ß is not expanded. "aab" within "aaab" matches from the second character, so the search
// must step back after a failed partial match.
const SearchCase kSearchCases[] = {
    {"EmptyKeywordGivesAll", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {"LowerMatchesUpper", "abc", {2, 3}},
    {"UpperMatchesLower", "ABC", {2, 3}},
    {"CurrentColumnToo", QStringLiteral("にち"), {1}},
    {"OnlyCurrent", "TAIL", {4}},
    {"NumberNotSearched", "1", {}},
    {"NoHit", "zzz", {}},
    {"SharpSNotExpanded", "ss", {5}},
    {"SharpSItself", QStringLiteral("ß"), {5}},
    {"SigmaPerUnit", QStringLiteral("σίσυφοσ"), {6}},
    {"FinalSigmaNotFolded", QStringLiteral("ς"), {13}},
    {"FinalSigmaOnlyItself", QStringLiteral("σ"), {6}},
    // U+0130's simple lower case is "i", on both sides of the search.
    {"DottedCapitalIFoundByPlainI", "istanbul", {7}},
    {"DottedCapitalIInKeyword", QStringLiteral("İSTANBUL"), {7}},
    {"DottedCapitalIPartOfWord", QStringLiteral("İst"), {7}},
    // Characters beyond the BMP fold too: U+10400 and U+10428 are one letter.
    {"BeyondBmpUpperFindsLower", QStringLiteral("𐐨𐐨"), {14}},
    {"BeyondBmpLowerFindsUpper", QStringLiteral("𐐀𐐀 d"), {14}},
    {"NoWidthFolding", QStringLiteral("ａｂｃ"), {8}},
    {"NoWidthFoldingAscii", "ab", {2, 3, 12}},
    {"NoKanaFolding", QStringLiteral("かたかな"), {}},
    {"NoAccentFolding", "cafe", {}},
    {"AccentItself", QStringLiteral("CAFÉ"), {10}},
    {"SurrogatePairKept", QStringLiteral("😀S"), {11}},
    {"RestartAfterPartialMatch", "aab", {12}},
    {"WholeTextEqualsKeyword", "HELLO", {1}},
    {"KeywordLongerThanTexts", "hello world, longer", {}},
};

// Without this lambda the cases would be numbered instead of named. GoogleTest requires the names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LowerCaseTest, MapsEachCharacterByTheSimpleMapping) {
    // One unit in, one unit out: U+0130 gives "i" (its full mapping would give
    // two units), a pair gives the pair of its lower case, a lone half stays.
    EXPECT_EQ(TextSelection::LowerCase(QStringLiteral("AİΣς😀Ｚ𐐀")), QStringLiteral("aiσς😀ｚ𐐨"));
    // D801 and DC00 side by side would form U+10400 and be lowered as one letter. With "A" between
    // them they are two lone halves: both stay, and the "A" is still lowered.
    EXPECT_EQ(TextSelection::LowerCase(QString(QChar(0xD801)) + "A" + QChar(0xDC00)),
              QString(QChar(0xD801)) + "a" + QChar(0xDC00));
    // QString treats null and empty as equal here, so this shows only that no characters come out.
    EXPECT_EQ(TextSelection::LowerCase(QString()), QString());
}

TEST_F(SelectionFolderTest, SearchWithoutOriginalLooksAtCurrentOnly) {
    WritePair({"alpha", "beta"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_FALSE(selection.HasOriginal());
    // Lowered, "ET" becomes "et", which occurs in "beta" but not in "alpha".
    EXPECT_EQ(Numbers(selection.BuildRows("ET")), (std::vector<int>{2}));
    for (const SelectionRow& row : selection.BuildRows("")) {
        EXPECT_TRUE(row.OriginalText.isEmpty());
    }
}

// Unlike BuildRows, which is given keywords in mixed case, MatchesKeyword is handed one that is
// already lowered, along with a zero-based position. The entry "Foo" is lowered for the
// comparison, and an empty keyword matches.
TEST_F(SelectionFolderTest, MatchesKeywordTakesLoweredKeyword) {
    WritePair({"Foo"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_TRUE(selection.MatchesKeyword(0, "foo"));
    EXPECT_TRUE(selection.MatchesKeyword(0, ""));
    EXPECT_FALSE(selection.MatchesKeyword(0, "fooo"));
}

// ---- keyword list -------------------------------------------------------------

struct KeywordCase {
    const char* name;
    // The list before the push. Position 0 normally holds an empty string, and real keywords start
    // at position 1.
    QStringList before;
    QString keyword;
    QStringList after;
    // Expected return value: true when an equal keyword, ignoring case, was already in the list,
    // even if the list ends up unchanged as in SameAtTop.
    bool removed;
};

void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no folder, so it derives straight from TestWithParam. Its instantiated suite is called
// Cases/KeywordListTest, which keeps it apart from the plain TEST below that uses the same suite
// name.
class KeywordListTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordListTest, Push) {
    const KeywordCase& c = GetParam();
    // PushKeyword changes the list in place, so it works on a copy and the table stays as it is.
    QStringList list = c.before;
    EXPECT_EQ(TextSelection::PushKeyword(list, c.keyword), c.removed);
    EXPECT_EQ(list, c.after);
}

// A push removes equal keywords, ignoring case, and inserts the new spelling at position 1.
// Pushing "a" to {"", "A", "b", "a"} drops both variants and gives {"", "a", "b"}. Spaces and
// full-width forms make a keyword different. An empty keyword changes nothing, and a list lacking
// the empty first entry is given one.
const KeywordCase kKeywordCases[] = {
    {"IntoEmptyHistory", {""}, "a", {"", "a"}, false},
    {"NewestFirst", {"", "old"}, "new", {"", "new", "old"}, false},
    {"OlderCaseVariantRemoved", {"", "bar", "foo", "baz"}, "Foo", {"", "Foo", "bar", "baz"}, true},
    {"SoleEntryReplaced", {"", "foo"}, "Foo", {"", "Foo"}, true},
    {"SameAtTop", {"", "x", "y"}, "x", {"", "x", "y"}, true},
    {"EveryDuplicateRemoved", {"", "A", "b", "a"}, "a", {"", "a", "b"}, true},
    {"NotTrimmed", {"", "x"}, " x", {"", " x", "x"}, false},
    {"WidthNotFolded", {"", QStringLiteral("ａ")}, "a", {"", "a", QStringLiteral("ａ")}, false},
    {"EmptyPositionZeroKept", {"", "a"}, "b", {"", "b", "a"}, false},
    {"MissingPositionZeroAdded", {}, "k", {"", "k"}, false},
    {"EmptyKeywordIgnored", {"", "a"}, "", {"", "a"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeywordListTest, ::testing::ValuesIn(kKeywordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeywordListTest, TwentyFiveSearchesKeepTwentyMostRecent) {
    QStringList list = TextSelection::KeywordListFromHistory({"h1", "h2"});
    EXPECT_EQ(list, (QStringList{"", "h1", "h2"}));
    for (int i = 1; i <= 25; ++i) {
        TextSelection::PushKeyword(list, QStringLiteral("k%1").arg(i));
    }
    // One empty entry, two from the history and 25 pushed: PushKeyword itself does not shorten the
    // list.
    EXPECT_EQ(list.size(), 28);
    // The limit is applied here. The empty first entry is dropped and the newest 20 remain, k25
    // down to k6, so h1 and h2 fall out.
    const QStringList history = TextSelection::HistoryFromKeywordList(list);
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.front(), "k25");
    EXPECT_EQ(history.back(), "k6");
    EXPECT_EQ(TextSelection::HistoryFromKeywordList({""}), QStringList{});
    EXPECT_EQ(TextSelection::HistoryFromKeywordList({"", "a"}), QStringList{"a"});
}

// ---- status line --------------------------------------------------------------

struct StatusCase {
    // top is the zero-based index of the first visible row, and perPage is how many rows the view
    // holds.
    int count, total, top, perPage;
    const char* text;
};

// The view runs from top + 1 to the smaller of top + perPage and count. With top 100, 25 per page
// and 120 rows, that is 101 to 120, not 125. It reads "---" when there are no rows, when top is at
// or past the count, or when perPage is below 1. In the last case top + perPage would not fit in
// an int, so the sum must not decide the result.
TEST(StatusTextTest, Formats) {
    const StatusCase cases[] = {
        {120, 120, 0, 25, " ItemCount: 120 / 120  View: 1 - 25"},
        {3, 120, 0, 25, " ItemCount: 3 / 120  View: 1 - 3"},
        {0, 7, 0, 25, " ItemCount: 0 / 7  View: ---"},
        {120, 120, 100, 25, " ItemCount: 120 / 120  View: 101 - 120"},
        {120, 120, 95, 25, " ItemCount: 120 / 120  View: 96 - 120"},
        {120, 120, 119, 25, " ItemCount: 120 / 120  View: 120 - 120"},
        {120, 120, 120, 25, " ItemCount: 120 / 120  View: ---"},
        {10, 10, 0, 0, " ItemCount: 10 / 10  View: ---"},
        {10, 10, 0, -1, " ItemCount: 10 / 10  View: ---"},
        {10, 10, 3, 1, " ItemCount: 10 / 10  View: 4 - 4"},
        {0, 0, 0, 0, " ItemCount: 0 / 0  View: ---"},
        {100000, 100000, 2147483600, 2147483600, " ItemCount: 100000 / 100000  View: ---"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(TextSelection::StatusText(c.count, c.total, c.top, c.perPage).toStdString(),
                  std::string(c.text));
    }
}

// ---- edits --------------------------------------------------------------------

const QStringList kEditOriginals = {"A", "B", "A", "", "A", "", "a"};
// All texts differ, so a change to the wrong entry shows up. By original, "A" is at positions 0, 2
// and 4, the empty text at 3 and 5, and "a" at 6.
const QStringList kEditCurrents = {"a1", "b", "a3", "e1", "a5", "e2", "lower"};

struct EditCase {
    const char* name;
    // Counted from 1, so with seven entries both 0 and 8 are out of range.
    int number;
    QString original;
    QString newText;
    bool replaceAll;
    // Zero-based positions the edit is expected to report, in ascending order.
    std::vector<int> positions;
    QStringList after;
    // Expected modified state, and also whether the edit returns a new title.
    bool modified;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplyEditTest : public SelectionFolderTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ApplyEditTest, SetsEntries) {
    WritePair(kEditCurrents, &kEditOriginals);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    const EditCase& c = GetParam();
    const EditOutcome outcome = selection.ApplyEdit(c.number, c.original, c.newText, c.replaceAll);
    EXPECT_EQ(Positions(outcome), c.positions);
    QStringList texts;
    // Collects every entry, not just the reported positions, so a change that was made but not
    // reported also fails.
    for (int i = 0; i < selection.Count(); ++i) {
        texts.append(selection.CurrentText(i));
    }
    EXPECT_EQ(texts, c.after);
    EXPECT_EQ(selection.Modified(), c.modified);
    // The two agree because the selection has just been opened: the first change returns the
    // marked title. A later change would return none while the selection stays modified.
    EXPECT_EQ(outcome.newTitle.has_value(), c.modified);
}

// With replaceAll on, the edit goes to each entry whose original is exactly equal, and is reported
// even if the edited text did not change: "a1" for entry 1 still sets positions 0, 2 and 4. An
// empty original does not spread, so editing entry 4 leaves entry 6 alone. With replaceAll off, an
// unchanged text does nothing. A number out of range changes nothing, even though original "A"
// would match three entries.
const EditCase kEditCases[] = {
    {"SpreadsToSameOriginal",
     1,
     "A",
     "X",
     true,
     {0, 2, 4},
     {"X", "b", "X", "e1", "X", "e2", "lower"},
     true},
    {"SpreadsFromMiddleEntry",
     3,
     "A",
     "X",
     true,
     {0, 2, 4},
     {"X", "b", "X", "e1", "X", "e2", "lower"},
     true},
    {"SpreadOriginalIsCaseSensitive",
     7,
     "a",
     "X",
     true,
     {6},
     {"a1", "b", "a3", "e1", "a5", "e2", "X"},
     true},
    {"SpreadWithUnchangedText",
     1,
     "A",
     "a1",
     true,
     {0, 2, 4},
     {"a1", "b", "a1", "e1", "a1", "e2", "lower"},
     true},
    {"SingleOriginalChangesOne",
     2,
     "B",
     "Y",
     true,
     {1},
     {"a1", "Y", "a3", "e1", "a5", "e2", "lower"},
     true},
    {"EmptyOriginalChangesEditedOnly",
     4,
     "",
     "Z",
     true,
     {3},
     {"a1", "b", "a3", "Z", "a5", "e2", "lower"},
     true},
    {"ReplaceAllOff", 1, "A", "X", false, {0}, {"X", "b", "a3", "e1", "a5", "e2", "lower"}, true},
    {"ReplaceAllOffSameText",
     1,
     "A",
     "a1",
     false,
     {},
     {"a1", "b", "a3", "e1", "a5", "e2", "lower"},
     false},
    {"ToEmptyText", 2, "B", "", false, {1}, {"a1", "", "a3", "e1", "a5", "e2", "lower"}, true},
    {"NumberOutOfRange",
     8,
     "A",
     "X",
     true,
     {},
     {"a1", "b", "a3", "e1", "a5", "e2", "lower"},
     false},
    {"NumberZero", 0, "A", "X", true, {}, {"a1", "b", "a3", "e1", "a5", "e2", "lower"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ApplyEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The search only filters what BuildRows returns. Replacing goes over all entries, so entry 3,
// whose text "three" is not among the rows shown, changes as well.
TEST_F(SelectionFolderTest, ReplaceAllReachesRowsHiddenBySearch) {
    const QStringList originals = {"same", "other", "same"};
    WritePair({"one", "two", "three"}, &originals);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    const QList<SelectionRow> shown = selection.BuildRows("one");
    ASSERT_EQ(Numbers(shown), (std::vector<int>{1}));
    const EditOutcome outcome =
        selection.ApplyEdit(shown[0].Number, shown[0].OriginalText, "new", true);
    EXPECT_EQ(Positions(outcome), (std::vector<int>{0, 2}));
    EXPECT_EQ(selection.CurrentText(2), "new");
    EXPECT_EQ(selection.BuildRows("NEW").size(), 2);
}

// With no original file the originals are empty, and an empty original does not spread, so only
// entry 2 at position 1 changes.
TEST_F(SelectionFolderTest, WithoutOriginalReplaceAllChangesOneEntry) {
    WritePair({"x", "x", "x"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_EQ(Positions(selection.ApplyEdit(2, "", "y", true)), (std::vector<int>{1}));
    EXPECT_EQ(selection.CurrentText(0), "x");
    EXPECT_EQ(selection.CurrentText(2), "x");
}

TEST_F(SelectionFolderTest, RevertAndPasteAlwaysMark) {
    const QStringList originals = {"orig1", "orig2"};
    WritePair({"cur1", "orig2"}, &originals);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    // Reverting an entry that already reads as its original still counts as a change.
    const EditOutcome revert = selection.RevertEntry(2, selection.OriginalText(1));
    EXPECT_EQ(Positions(revert), (std::vector<int>{1}));
    EXPECT_TRUE(selection.Modified());
    EXPECT_EQ(revert.newTitle, QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)*"));
    const EditOutcome paste = selection.PasteEntry(1, "pasted");
    EXPECT_EQ(Positions(paste), (std::vector<int>{0}));
    // The first change already marked the title, so this one has no new title to return, although
    // it did change the entry.
    EXPECT_FALSE(paste.newTitle.has_value());
    EXPECT_EQ(selection.CurrentText(0), "pasted");
    EXPECT_EQ(Positions(selection.RevertEntry(1, "orig1")), (std::vector<int>{0}));
    EXPECT_EQ(selection.CurrentText(0), "orig1");
}

// OriginalText is empty when there is no original file, so reverting clears the entry.
TEST_F(SelectionFolderTest, RevertWithoutOriginalEmptiesText) {
    WritePair({"cur"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    selection.RevertEntry(1, selection.OriginalText(0));
    EXPECT_EQ(selection.CurrentText(0), "");
}

// ApplyEdit with replaceAll off ignores an unchanged text, but a paste counts as a change
// regardless.
TEST_F(SelectionFolderTest, PasteOfSameTextMarks) {
    WritePair({"same"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_TRUE(selection.PasteEntry(1, "same").newTitle.has_value());
    EXPECT_TRUE(selection.Modified());
}

// ---- title ----------------------------------------------------------------------

TEST(MarkModifiedTest, FirstCallOnly) {
    TextSelection selection;
    // A "%1" inside the file name must come through as it is and not be taken as a placeholder for
    // an argument.
    EXPECT_EQ(TextSelection::TitleFor("a%1.dat"),
              QStringLiteral("編集するテキストを選択(File:a%1.dat)"));
    EXPECT_EQ(selection.MarkModified("T"), QString("T*"));
    // The second call returns nothing and leaves the title alone, otherwise it would gain another
    // star.
    EXPECT_EQ(selection.MarkModified("T*"), std::nullopt);
    EXPECT_EQ(selection.Title(), "T*");
    EXPECT_TRUE(selection.Modified());
}

TEST(MarkModifiedTest, TitleReadBackWithAtMost255Units) {
    const QString title(300, u'x');
    TextSelection selection;
    // The 300 units are cut to 255 before the star is added, so the result has 256.
    EXPECT_EQ(selection.MarkModified(title), QString(255, u'x') + "*");
    // A fresh object is needed, because MarkModified returns a title only on its first call.
    TextSelection exact;
    EXPECT_EQ(exact.MarkModified(QString(255, u'y')), QString(255, u'y') + "*");
}

TEST_F(SelectionFolderTest, OpeningClearsEarlierState) {
    WritePair({"a"}, nullptr);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    selection.PasteEntry(1, "b");
    ASSERT_TRUE(selection.Modified());
    // The paste changed only the text in memory. Opening again reads "a" back from the file and
    // must also drop the modified mark and the star in the title.
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_FALSE(selection.Modified());
    EXPECT_EQ(selection.CurrentText(0), "a");
    EXPECT_EQ(selection.Title(), TextSelection::TitleFor(kData));
}

}  // namespace
