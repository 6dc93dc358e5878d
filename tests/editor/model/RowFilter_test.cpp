#include "RowFilter.h"
#include "SelectionFixture.h"

namespace {

class RowFilterTest : public SelectionFolderTest {
  protected:
    // Entry 2 changed, entry 4 changed with a lost placeholder, 1 and 3 as original.
    void OpenFour() {
        const QStringList originals = {"a", "b", "c", "%s d"};
        WritePair({"a", "B", "c", "d"}, &originals);
        ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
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
    const Case cases[] = {
        {"", RowFilter::All, {1, 2, 3, 4}}, {"", RowFilter::Unchanged, {1, 3}},
        {"", RowFilter::Changed, {2, 4}},   {"", RowFilter::Problems, {4}},
        {"b", RowFilter::Changed, {2}},     {"b", RowFilter::Unchanged, {}},
        {"D", RowFilter::Problems, {4}},    {"c", RowFilter::Unchanged, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        SCOPED_TRACE(static_cast<int>(c.filter));
        EXPECT_EQ(Numbers(BuildFilteredRows(selection, QString::fromLatin1(c.keyword), c.filter)),
                  c.numbers);
    }
    EXPECT_EQ(CountChanged(selection), 2);
    EXPECT_EQ(ProblemsOf(selection, 3), KindBit(CheckKind::Placeholders));
    EXPECT_EQ(ProblemsOf(selection, 1), 0u);
}

TEST_F(RowFilterTest, EditsMoveEntriesBetweenChangedAndUnchanged) {
    OpenFour();
    selection.RevertEntry(2, "b");
    selection.PasteEntry(1, "A");
    EXPECT_EQ(Numbers(BuildFilteredRows(selection, "", RowFilter::Changed)), QList<int>({1, 4}));
    EXPECT_EQ(CountChanged(selection), 2);
}

TEST_F(RowFilterTest, NextUnchangedRowSkipsChangedRowsAndStopsAtTheEnd) {
    OpenFour();
    const QList<SelectionRow> rows = BuildFilteredRows(selection, "", RowFilter::All);
    EXPECT_EQ(NextUnchangedRow(selection, rows, -1), 0);
    EXPECT_EQ(NextUnchangedRow(selection, rows, 0), 2);
    EXPECT_EQ(NextUnchangedRow(selection, rows, 1), 2);
    EXPECT_EQ(NextUnchangedRow(selection, rows, 2), -1);
    EXPECT_EQ(ChangedStatusText(2), QString::fromUtf8("  変更済み: 2"));
}

TEST_F(RowFilterTest, WithoutAnOriginalNoEntryIsChangedUnchangedOrChecked) {
    WritePair({"a", ""}, nullptr);
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_EQ(ChangeOf(selection, 0), EntryChange::NoOriginal);
    EXPECT_EQ(BuildFilteredRows(selection, "", RowFilter::All).size(), 2);
    for (RowFilter filter : {RowFilter::Unchanged, RowFilter::Changed, RowFilter::Problems}) {
        EXPECT_TRUE(BuildFilteredRows(selection, "", filter).isEmpty());
    }
    EXPECT_EQ(NextUnchangedRow(selection, selection.BuildRows(""), -1), -1);
    EXPECT_EQ(CountChanged(selection), 0);
}

}  // namespace
