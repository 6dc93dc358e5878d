// The progress and check markers as the dialogs show them: the main list's
// counts and status line, the selection list's markers, row filter and jump,
// and the edit dialog's problem line.
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "EditTextDlg.h"
#include "MainDlg.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectionTableModel.h"
#include "WorkFolderFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace editing_test;

// Writes small data files, opens the real dialogs on them and reads back what their widgets and
// list models show. The files must be on disk before a dialog or a recount reads them. For the
// selection list, OpenSelection moves into the edition's folder and returns a shown dialog, and
// the static helpers read rows through model roles, so bold type and warning icons are checked
// without looking at pixels. The main list counts outside the constructor's call, so tests wait
// for that before reading it.
class ProgressViewTest : public ProgramFolderTest {
  protected:
    static constexpr char kName[] = "0001-0002_3_4.dat";
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
    }
    // In the first edition's work folder: a data file and its original.
    void WriteEdition(const QStringList& current, const QStringList& original) {
        // Entries pair up by position: {"a", "B"} against {"a", "b"} makes entry 2 the changed
        // one.
        WriteFile(Edition(kName), fixture::SixByteKeyFile(current));
        WriteFile(Edition(kName) + ".org", fixture::SixByteKeyFile(original));
    }
    static QString Edition(const QString& name) { return QStringLiteral("Ashen Crown/") + name; }
    // Opens the selection dialog in the work folder, shown.
    std::unique_ptr<CSelectTextDlg> OpenSelection() {
        // The dialog gets a bare file name, so the current directory has to be the edition's
        // folder first. A second call leaves the old folder before entering the new one, as
        // emplace destroys the held value first.
        inside_.emplace(QStringLiteral("Ashen Crown"));
        auto dialog = std::make_unique<CSelectTextDlg>(kName, &reporter_);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns the dialog.
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // `row` counts the rows now listed, from 0. Under a filter or search it is not the entry's
    // number less one.
    static QVariant Data(QDialog& d, int row, int column, int role) {
        const QAbstractItemModel* model = List(d)->model();
        return model->data(model->index(row, column), role);
    }
    static bool Bold(QDialog& d, int row) {
        // With no font from the model this gives a default QFont, which is not bold, so a plain
        // row reads as false either way.
        return Data(d, row, kCurrentColumn, Qt::FontRole).value<QFont>().bold();
    }
    static bool Warns(QDialog& d, int row) {
        return !Data(d, row, 1, Qt::DecorationRole).value<QIcon>().isNull();
    }
    void TearDown() override {
        // Members outlive TearDown, so without this reset the test would still stand in the
        // edition's folder while the base class tears down.
        inside_.reset();
        ProgramFolderTest::TearDown();
    }
    // Empty in tests that never call OpenSelection; resetting it is then harmless.
    std::optional<ScopedCurrentDirectory> inside_;
};

// Only "B" differs from its original, so the first file shows 1 / 3 and the total is 33.3%. The
// second file's single entry would make the total 4 if it counted.
TEST_F(ProgressViewTest, TheMainListShowsCountsPerFileAndTheEditionsTotal) {
    WriteEdition({"a", "B", "c"}, {"a", "b", "c"});
    WriteFile(Edition("0002-0001_0_0.dat"), fixture::SixByteKeyFile({"x"}));
    InstallPacker();
    CMainDlg dialog(&reporter_, &chooser_);
    dialog.WaitForProgress();
    QTreeWidget* list = dialog.FileList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("1 / 3"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("-"));
    // The file without an original is left out of N.
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("翻訳済み: 1 / 3 (33.3%)  要確認: 0"));

    // The export adds its answer behind the counts and leaves them in place. Both files are
    // written, also the one without an original.
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonExport"), Qt::LeftButton);
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("翻訳済み: 1 / 3 (33.3%)  要確認: 0　｜　"
                                                  "2個のテキストファイルを書き出しました"));
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(ProgressViewTest, TheCountsFollowTheSelectionDialogAndLoad) {
    InstallPacker();
    const QString archive = PathOf("demo.cff");
    ASSERT_TRUE(WriteDemoArchiveFile(archive, 0));
    // Queued before the click, so that the path is there when Load asks for a file.
    chooser_.paths.push_back(archive);
    CMainDlg dialog(&reporter_, &chooser_);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonLoad"), Qt::LeftButton);
    dialog.WaitForProgress();
    // No originals yet: every file shows "-", and Load says what it read.
    EXPECT_EQ(dialog.FileList()->topLevelItem(0)->text(1), QStringLiteral("-"));
    EXPECT_TRUE(dialog.StatusText().endsWith(QStringLiteral("21個のファイルを読み込みました")))
        << dialog.StatusText().toStdString();
    const QString first = dialog.FileList()->topLevelItem(0)->text(0);
    // The copy is equal to the data file, so once it is counted the file goes from "-" to 0
    // changed entries.
    ASSERT_TRUE(QFile::copy(Edition(first), Edition(first) + ".org"));
    // A selection dialog that ends counts again.
    WhenModalDialogShows([](QDialog* selection) { selection->reject(); });
    // The signal is raised directly, without mouse events. The modal dialog it opens holds this
    // call until the handler set above rejects it, so the handler has to come first.
    emit dialog.FileList()->itemDoubleClicked(dialog.FileList()->topLevelItem(0), 0);
    dialog.WaitForProgress();
    EXPECT_TRUE(dialog.FileList()->topLevelItem(0)->text(1).startsWith(QStringLiteral("0 / ")));
}

// Row 1 is changed but sound, and row 2 is changed and has "%d" where the original has "%s". Bold
// therefore covers rows 1 and 2, the warning row 2 alone.
TEST_F(ProgressViewTest, ChangedRowsAreBoldAndRowsWithAProblemCarryAWarning) {
    WriteEdition({"a", "B", "%d", "d"}, {"a", "b", "%s", "d"});
    auto dialog = OpenSelection();
    EXPECT_EQ(QList<bool>({Bold(*dialog, 0), Bold(*dialog, 1), Bold(*dialog, 2), Bold(*dialog, 3)}),
              QList<bool>({false, true, true, false}));
    EXPECT_EQ(QList<bool>({Warns(*dialog, 0), Warns(*dialog, 1), Warns(*dialog, 2)}),
              QList<bool>({false, false, true}));
    // The state comes first and each problem follows on its own line, so an unchanged row has one
    // line.
    EXPECT_EQ(Data(*dialog, 2, 1, Qt::ToolTipRole).toString(),
              QStringLiteral("変更済み\n埋め込み記号が原文と違います"));
    EXPECT_EQ(Data(*dialog, 0, 1, Qt::ToolTipRole).toString(), QStringLiteral("未変更"));
    EXPECT_TRUE(Status(*dialog)->text().endsWith(QStringLiteral("  変更済み: 2")))
        << Status(*dialog)->text().toStdString();
    // The number stays the number: markers are styling and a sign, not text.
    EXPECT_EQ(Numbers(*dialog), QStringList({"1", "2", "3", "4"}));
}

// Entries 1 and 4 are unchanged, 2 and 3 changed, and 3 also has a problem. An "x" stands in 2 and
// 4, so choice 2 with "x" leaves only entry 2.
TEST_F(ProgressViewTest, TheFilterCombinesWithTheSearchAndFollowsEdits) {
    WriteEdition({"a", "Bx", "%d", "dx"}, {"a", "bx", "%s", "dx"});
    auto dialog = OpenSelection();
    QComboBox* filter = dialog->FilterBox();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->count(), 7);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("すべて"));
    EXPECT_EQ(filter->itemText(4), QStringLiteral("問題あり"));
    EXPECT_EQ(filter->itemText(6), QStringLiteral("競合あり"));
    const struct {
        int choice;
        const char* keyword;
        QStringList numbers;
    } cases[] = {
        {1, "", {"1", "4"}}, {2, "", {"2", "3"}}, {4, "", {"3"}},
        {2, "x", {"2"}},     {1, "x", {"4"}},     {0, "x", {"2", "4"}},
    };
    // The dialog is kept between cases, so each one sets both the choice and the keyword; an empty
    // keyword clears the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        SCOPED_TRACE(c.keyword);
        filter->setCurrentIndex(c.choice);
        SearchByEnter(*dialog, QString::fromLatin1(c.keyword));
        EXPECT_EQ(Numbers(*dialog), c.numbers);
    }
    // Reverting a changed row on the "翻訳済み" choice changes the count.
    filter->setCurrentIndex(2);
    // Drops the "x" of the last case. Entries 2 and 3 are then listed, and row 0 is entry 2.
    SearchByEnter(*dialog, QString());
    List(*dialog)->selectRow(0);
    RightClick(*dialog, [](QMenu* menu) { MenuAction(menu, "原文に戻す(&R)")->trigger(); });
    QApplication::processEvents();
    // This holds only while the reverted entry still stands in row 0; entry 3, the other listed
    // row, is changed and would be bold there.
    EXPECT_FALSE(Bold(*dialog, 0));
    EXPECT_TRUE(Status(*dialog)->text().endsWith(QStringLiteral("  変更済み: 1")));
}

// Rows 1 and 4 are the unchanged ones. The first jump passes row 0, the second passes rows 2 and
// 3, and the third finds nothing further and does not wrap to row 1.
TEST_F(ProgressViewTest, F3AndTheMenuJumpToTheNextUntranslatedRow) {
    WriteEdition({"A", "b", "C", "D", "e"}, {"a", "b", "c", "d", "e"});
    auto dialog = OpenSelection();
    QTableView* list = List(*dialog);
    // Gives -1 for no selection, so that a lost selection is not taken for row 0.
    const auto selected = [&] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F3);
    EXPECT_EQ(selected(), 1);
    RightClick(*dialog, [](QMenu* menu) {
        MenuAction(menu, QStringLiteral("次の未変更の行へ(&N)"))->trigger();
    });
    QApplication::processEvents();
    EXPECT_EQ(selected(), 4);
    QTest::keyClick(list, Qt::Key_F3);  // none after the last: the selection stays
    EXPECT_EQ(selected(), 4);
}

TEST_F(ProgressViewTest, TheEditDialogNamesTheProblemsAsTheUserTypes) {
    EditTextRequest request{"3", "%s\nx", "%s\nx"};
    // Passing the file kind is what turns the checks on. The request holds the original text
    // second and the current text third, here equal, so the line starts empty.
    CEditTextDlg dialog(request, SixByteKey);
    auto* problems = dialog.findChild<QLabel*>("problemLabel");
    ASSERT_NE(problems, nullptr);
    EXPECT_EQ(problems->text(), QString());
    QPlainTextEdit* edit = dialog.findChild<QPlainTextEdit*>("currentEdit");
    // The original has one line break, one "%s" and no space at its ends. " y" lacks the first two
    // and adds a leading space, so all three problems appear, in this order.
    edit->setPlainText(QStringLiteral(" y"));
    EXPECT_EQ(problems->text(),
              QStringLiteral("問題: 改行の数が原文と違います、埋め込み記号が原文と違います、"
                             "先頭か末尾の空白が原文と違います"));
    // Only the letter after the break differs, and a changed wording alone is no problem.
    edit->setPlainText(QStringLiteral("%s\nz"));
    EXPECT_EQ(problems->text(), QString());
    // Without the layout the dialog checks nothing and has no problem line.
    CEditTextDlg plain(request);
    EXPECT_EQ(plain.findChild<QLabel*>("problemLabel"), nullptr);
}

}  // namespace
