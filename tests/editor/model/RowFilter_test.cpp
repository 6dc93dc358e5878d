/*
 * Tests which rows of an opened table each filter shows, and where the jump to the next open row
 * lands. The tests write a data file with or without its original, open it in a TextSelection, and
 * compare the entry numbers that BuildFilteredRows returns. Edits, marks and notes go through the
 * selection, and the rows are then built afresh from its current state. The last test adds a
 * SelectionOverflow, so that texts too large for their box count as problems too.
 */
#include "RowFilter.h"
#include "OverflowBoxes.h"
#include "RecordingReporter.h"
#include "SelectionFixture.h"
#include "SelectionOverflow.h"

namespace {

class RowFilterTest : public SelectionFolderTest {
  protected:
    // Entry 2 changed, entry 4 changed with a lost placeholder, 1 and 3 as original.
    void OpenFour() {
        const QStringList originals = {"a", "b", "c", "%s d"};
        WritePair({"a", "B", "c", "d"}, &originals);
        ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
    // Reduces rows to their entry numbers, which count from 1 and stay the same under a filter,
    // unlike a row's index in the list.
    static QList<int> Numbers(const QList<SelectionRow>& rows) {
        QList<int> numbers;
        for (const SelectionRow& row : rows) {
            numbers.append(row.Number);
        }
        return numbers;
    }
    TextSelection selection;
};

TEST_F(RowFilterTest, FiltersCombineWithTheKeyword) {
    OpenFour();
    struct Case {
        const char* keyword;
        RowFilter filter;
        QList<int> numbers;
    };
    // A row has to pass both the keyword and the filter: "b" finds entry 2 among the translated
    // ones and nothing among the untranslated. The keyword ignores case, as "D" finds entry 4,
    // whose texts are "d" and "%s d".
    const Case cases[] = {
        {"", RowFilter::All, {1, 2, 3, 4}},  {"", RowFilter::Untranslated, {1, 3}},
        {"", RowFilter::Translated, {2, 4}}, {"", RowFilter::Problems, {4}},
        {"b", RowFilter::Translated, {2}},   {"b", RowFilter::Untranslated, {}},
        {"D", RowFilter::Problems, {4}},     {"c", RowFilter::Untranslated, {3}},
        {"", RowFilter::Review, {}},         {"", RowFilter::Notes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        SCOPED_TRACE(static_cast<int>(c.filter));
        EXPECT_EQ(Numbers(BuildFilteredRows(selection, QString::fromLatin1(c.keyword), c.filter)),
                  c.numbers);
    }
    EXPECT_EQ(CountChanged(selection), 2);
    // ProblemsOf takes a position from 0, so 3 is entry 4, and returns one bit for each kind of
    // problem, 0 for none.
    EXPECT_EQ(ProblemsOf(selection, 3), KindBit(CheckKind::Placeholders));
    EXPECT_EQ(ProblemsOf(selection, 1), 0u);
}

TEST_F(RowFilterTest, EditsMoveEntriesBetweenChangedAndUnchanged) {
    OpenFour();
    // Entry 2 gets its original text back and entry 1 departs from its own, so the changed entries
    // go from 2 and 4 to 1 and 4 while their count stays 2.
    selection.RevertEntry(2, "b");
    selection.PasteEntry(1, "A");
    EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", RowFilter::Translated)), QList<int>({1, 4}));
    EXPECT_EQ(CountChanged(selection), 2);
}

TEST_F(RowFilterTest, NextOpenRowSkipsTranslatedRowsAndStopsAtTheEnd) {
    OpenFour();
    const QList<SelectionRow> rows = BuildFilteredRows(selection, "", RowFilter::All);
    // The search starts after the given row index, so -1 includes the first row. Rows 0 and 2 are
    // open here.
    EXPECT_EQ(NextOpenRow(selection, rows, -1), 0);
    EXPECT_EQ(NextOpenRow(selection, rows, 0), 2);
    EXPECT_EQ(NextOpenRow(selection, rows, 1), 2);
    // Only the translated row 3 follows, and the search does not wrap round to row 0.
    EXPECT_EQ(NextOpenRow(selection, rows, 2), -1);
    EXPECT_EQ(ChangedStatusText(2), QString::fromUtf8("  変更済み: 2"));
}

// Marks and notes move entries between the choices; F3 stops on review
// entries as it does on untranslated ones, and skips translated ones.
TEST_F(RowFilterTest, StatesAndNotesChooseTheirRows) {
    OpenFour();
    ASSERT_TRUE(selection.ToggleTranslated(1).refusal.isEmpty());  // 1: translated as it is
    selection.ToggleReview(2);                                     // 2: changed, in review
    selection.SetNote(3, "max 12");                                // 3: untranslated, a note
    struct Case {
        RowFilter filter;
        QList<int> numbers;
    };
    // Review takes precedence over the changed text, so entry 2 is missing from Translated. A note
    // does not alter the status: entry 3 is both untranslated and listed under Notes.
    const Case cases[] = {
        {RowFilter::Untranslated, {3}},
        {RowFilter::Translated, {1, 4}},
        {RowFilter::Review, {2}},
        {RowFilter::Notes, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", c.filter)), c.numbers);
    }
    const QList<SelectionRow> rows = selection.BuildRows("");
    // Row 0 is skipped because of its mark, although its text still equals the original.
    EXPECT_EQ(NextOpenRow(selection, rows, -1), 1);
    EXPECT_EQ(NextOpenRow(selection, rows, 1), 2);
    EXPECT_EQ(NextOpenRow(selection, rows, 2), -1);
}

TEST_F(RowFilterTest, WithoutAnOriginalNoEntryIsChangedUnchangedOrChecked) {
    WritePair({"a", ""}, nullptr);
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_EQ(ChangeOf(selection, 0), EntryChange::NoOriginal);
    // The unfiltered list still shows both entries, the empty text included; the other filters
    // tested below need an original to judge by.
    EXPECT_EQ(BuildFilteredRows(selection, "", RowFilter::All).size(), 2);
    for (RowFilter filter : {RowFilter::Untranslated, RowFilter::Translated, RowFilter::Review,
                             RowFilter::Problems, RowFilter::Notes}) {
        EXPECT_TRUE(BuildFilteredRows(selection, "", filter).isEmpty());
    }
    EXPECT_EQ(NextOpenRow(selection, selection.BuildRows(""), -1), -1);
    EXPECT_EQ(CountChanged(selection), 0);
}

// 問題あり measures the whole table in one pass; each text is measured as it
// stands, so an edit after that pass is measured again.
TEST_F(RowFilterTest, ProblemsFollowTheBoxesThroughEdits) {
    fixture::WriteTestBoxes();
    const QStringList originals = {"a", "b", "c", "d", "e"};
    // The expected figures fit 10px a letter with room for five: eight letters are 30px too wide.
    // Entry 3 breaks at its spaces into three lines, one more than fits.
    WritePair({"abcdefgh", "B", "abcde fghij klmno", "d", "abcdefghijklmnop"}, &originals);
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    RecordingReporter reporter;
    SelectionOverflow overflow;
    overflow.Load(selection, reporter);
    ASSERT_TRUE(reporter.messages.isEmpty());
    // Entry 5 is past the box's entries.
    EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", RowFilter::Problems, &overflow)),
              QList<int>({1, 3}));
    const QString details[] = {"30px 超過", "", "1行 超過", "", ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(overflow.DetailOf(selection, i), details[i]) << i;
    }
    // The overflow object is not loaded again after these edits. Entry 1 now fits, and the nine
    // letters of entry 2 are 40px too wide.
    selection.PasteEntry(1, "ab");
    selection.PasteEntry(2, "abcdefghi");
    EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", RowFilter::Problems, &overflow)),
              QList<int>({2, 3}));
    EXPECT_EQ(overflow.DetailOf(selection, 0), QString());
    EXPECT_EQ(overflow.DetailOf(selection, 1), QStringLiteral("40px 超過"));
    // Without the overflow object only the text checks count, and these texts pass them, so
    // entries 2 and 3 are no longer listed.
    EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", RowFilter::Problems)), QList<int>());
}

}  // namespace
