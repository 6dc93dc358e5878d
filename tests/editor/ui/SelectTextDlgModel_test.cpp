/*
 * Checks the table model of the selection list on its own, without a dialog or a data file. Each
 * test loads rows with SetRows and reads them back through the ordinary model calls, as a view
 * would. A row index counts the rows shown, while an entry's position is its Number minus one, so
 * the two drift apart when a search leaves entries out. Where a model tester is attached, it is
 * there before the first load and in Fatal mode, so a broken signal or index stops the run at
 * once.
 */
#include "SelectionTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Rows({3, 7}) gives {3, "o3", "c3"} and {7, "o7", "c7"}, so each text tells which entry it
// belongs to. Gaps in the numbers stand for entries not shown.
QList<SelectionRow> Rows(const QList<int>& numbers) {
    QList<SelectionRow> rows;
    for (int n : numbers) {
        rows.append({n, QStringLiteral("o%1").arg(n), QStringLiteral("c%1").arg(n)});
    }
    return rows;
}

QString Cell(const SelectionTableModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

TEST(SelectionTableModel, ShowsFourColumnsWithTheListsHeadings) {
    SelectionTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(Rows({3, 7}));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);
    const QStringList headings = {"", "No.", "Original", "Current"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headings[c]) << c;
    }
    EXPECT_EQ(Cell(model, 1, SelectionTableModel::BlankColumn), "");
    EXPECT_EQ(Cell(model, 1, SelectionTableModel::NumberColumn), "7");
    EXPECT_EQ(Cell(model, 1, SelectionTableModel::OriginalColumn), "o7");
    EXPECT_EQ(Cell(model, 1, SelectionTableModel::CurrentColumn), "c7");
    // The mask drops the vertical bits, which may be set as well and would spoil the comparison.
    const auto alignment = [&](int column) {
        return model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(SelectionTableModel::NumberColumn), Qt::AlignRight);
    EXPECT_EQ(alignment(SelectionTableModel::CurrentColumn), Qt::AlignLeft);
    // Cells are not edited in place, even in the Current column.
    EXPECT_FALSE(model.flags(model.index(0, 3)).testFlag(Qt::ItemIsEditable));
}

// A cell shows one line: each line break is one sign, everything else as
// stored; the tooltip holds the text exactly.
TEST(SelectionTableModel, TextsAreShownAsStoredWithBreaksAsASign) {
    SelectionTableModel model;
    // Four breaks in all: "\r\n" counts as one, the lone "\r" as one and "\n\n" as two. The tab
    // and the no-break space stay as they are.
    const QString text = QStringLiteral("a\r\nb\tc\u00a0d\re\n\nf");
    const QString shown = QStringLiteral("a⏎b\tc\u00a0d⏎e⏎⏎f");
    model.SetRows({{1, text, text}});
    for (const int column :
         {SelectionTableModel::OriginalColumn, SelectionTableModel::CurrentColumn}) {
        EXPECT_EQ(Cell(model, 0, column), shown);
        EXPECT_EQ(Cell(model, 0, column, Qt::ToolTipRole), text);
    }
}

TEST(SelectionTableModel, FindsTheRowOfAnEntryByItsNumber) {
    SelectionTableModel model;
    model.SetRows(Rows({2, 5, 6, 40}));
    // Position 4 is entry number 5, found in row 1. Position 2 is number 3, which is not loaded,
    // so the answer is -1, as it is for positions before the first entry or past the last.
    const struct {
        int position;
        int row;
    } cases[] = {{1, 0}, {4, 1}, {5, 2}, {39, 3}, {0, -1}, {2, -1}, {6, -1}, {40, -1}, {-1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(model.RowOfEntry(c.position), c.row) << "position " << c.position;
    }
    model.SetRows({});
    EXPECT_EQ(model.RowOfEntry(0), -1);
}

TEST(SelectionTableModel, SetsTheCurrentTextOfAShownEntryOnly) {
    SelectionTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(Rows({2, 5}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Position 4 means number 5, in row 1. Exactly one dataChanged, starting at that cell, shows
    // that the model was not reset for a single text.
    model.SetCurrentText(4, QStringLiteral("new"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, SelectionTableModel::CurrentColumn));
    EXPECT_EQ(Cell(model, 1, SelectionTableModel::CurrentColumn), "new");
    EXPECT_EQ(Cell(model, 0, SelectionTableModel::CurrentColumn), "c2");
    // An entry the search left out: nothing shown changes.
    model.SetCurrentText(2, QStringLiteral("hidden"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(Cell(model, 0, SelectionTableModel::CurrentColumn), "c2");
}

TEST(SelectionTableModel, AResetReplacesEveryRow) {
    SelectionTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(Rows({1, 2, 3}));
    // Attached after the first load, so it counts only the second one.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.SetRows(Rows({2}));
    EXPECT_EQ(reset.size(), 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.Row(0).Number, 2);
    // A cell has no children; a table model must report no rows under a valid parent.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

}  // namespace
