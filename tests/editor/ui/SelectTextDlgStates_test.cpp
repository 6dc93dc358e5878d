// States and notes in the selection dialog: the keys and the menu, the "No."
// column's signs and tooltip, the filter, F3, the edit dialog's note and
// review box, and a state file the dialog cannot read.
#include "DialogTestSupport.h"
#include "EditTextDlg.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"
#include "StateFile.h"

#include <QCheckBox>
#include <QIcon>
#include <QInputDialog>
#include <QKeySequence>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

const QString kStateFile = QString::fromLatin1(fixture::WorkFolderTest::kData) + ".state";

class SelectTextStatesTest : public editing_test::WorkFolderTest {
  protected:
    // 1 and 3 as their originals, 2 changed, 4 as its original.
    void WriteFour() {
        WritePair({"OK", "Schwert", "HP", "Inn"}, QStringList{"OK", "Sword", "HP", "Inn"});
    }
    // Waits for the window to become active, not merely visible, because the tests press key
    // sequences that need an active window. The checks are EXPECT, since ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // The row counts from 0 in the list as it is shown, so under a filter it is not the entry's
    // number less one.
    static void KeyOnRow(QDialog& d, int row, const char* key) {
        List(d)->selectRow(row);
        Key(d, key);
    }
    // Presses `key` with the list focused in the active dialog.
    static void Key(QDialog& d, const char* key) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        QTest::keySequence(List(d), QKeySequence(QString::fromLatin1(key)));
        // Lets work the key has queued run before the caller looks at the model or the state file.
        QApplication::processEvents();
    }
    // Asks the model for the cell in column 1, the "No." column, which carries the sign as its
    // icon and the state in words as its tooltip.
    static QVariant NumberData(QDialog& d, int row, int role) {
        const QAbstractItemModel* model = List(d)->model();
        return model->data(model->index(row, 1), role);
    }
    // A cell without an icon gives a null QIcon, whose cache key is 0. Two cells with different
    // keys show different icons, so no pixels need comparing.
    static qint64 IconKey(QDialog& d, int row) {
        return NumberData(d, row, Qt::DecorationRole).value<QIcon>().cacheKey();
    }
    // Gives -1 when nothing is selected, so a search that selects no row shows up as a wrong stop,
    // not as row 0.
    static int Selected(QDialog& d) {
        const QModelIndexList rows = List(d)->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // Reads the file from disk, not the dialog's memory, and so proves that a mark was written.
    // The result is a temporary: use what Find() returns within the same expression.
    static EntryStates Saved() {
        EntryStates states;
        EXPECT_EQ(ReadStateFile(kStateFile, states), StateFileRead::Read);
        return states;
    }
};

TEST_F(SelectTextStatesTest, KeysMarkRowsAndTheFilterAndF3FollowThem) {
    WriteFour();
    auto dialog = OpenActive();
    KeyOnRow(*dialog, 0, "Ctrl+T");  // OK stays "OK"
    KeyOnRow(*dialog, 1, "Ctrl+R");
    EXPECT_EQ(Saved().Find(0)->mark, EntryMark::Translated);
    EXPECT_EQ(Saved().Find(1)->mark, EntryMark::Review);
    // The title has no '*' at its end: marks do not count as changes to the texts.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("編集するテキストを選択(File:") + kData + ')');

    // Row 1 carries the translated sign, row 2 the review sign, row 3 none.
    EXPECT_NE(IconKey(*dialog, 0), 0);
    EXPECT_NE(IconKey(*dialog, 1), 0);
    EXPECT_NE(IconKey(*dialog, 0), IconKey(*dialog, 1));
    EXPECT_TRUE(NumberData(*dialog, 2, Qt::DecorationRole).isNull());
    EXPECT_EQ(NumberData(*dialog, 0, Qt::ToolTipRole).toString(),
              QStringLiteral("未変更\n翻訳済み（原文のまま）"));
    EXPECT_EQ(NumberData(*dialog, 1, Qt::ToolTipRole).toString(),
              QStringLiteral("変更済み\n要確認"));

    // F3 from the top: row 2 (review), then 3 and 4 (untranslated).
    List(*dialog)->clearSelection();
    List(*dialog)->setFocus();
    // Rows from 0. Row 0 is passed over because its translated mark settles it though the text is
    // unchanged. The fourth press finds nothing below row 3 and stays there instead of starting
    // again from the top.
    QList<int> stops;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(List(*dialog), Qt::Key_F3);
        stops.append(Selected(*dialog));
    }
    EXPECT_EQ(stops, QList<int>({1, 2, 3, 3}));

    // Choice 1 gives the untranslated rows, 2 the translated, 3 those under review and 5 those
    // with a note. Entry 2 has a changed text, yet its review mark keeps it out of choice 2.
    const struct {
        int choice;
        QStringList numbers;
    } cases[] = {{1, {"3", "4"}}, {2, {"1"}}, {3, {"2"}}, {5, {}}};
    QComboBox* filter = dialog->FilterBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        filter->setCurrentIndex(c.choice);
        EXPECT_EQ(Numbers(*dialog), c.numbers);
    }
    // Undo takes the review mark back, and the file follows.
    filter->setCurrentIndex(0);
    Key(*dialog, "Ctrl+Z");
    // Entry 1 had nothing but the mark, so it leaves the file altogether. The undo took back the
    // latest step alone: the mark on row 0 is still there below.
    EXPECT_EQ(Saved().Find(1), nullptr);
    dialog->reject();
    EXPECT_EQ(Saved().Find(0)->mark, EntryMark::Translated);  // Cancel keeps it
}

TEST_F(SelectTextStatesTest, TheMenuShowsTheKeysAndCtrlMEditsTheNote) {
    WriteFour();
    auto dialog = OpenActive();
    List(*dialog)->selectRow(2);
    RightClick(*dialog, [](QMenu* menu) {
        const struct {
            const char* text;
            const char* key;
        } items[] = {
            {"翻訳済みにする", "Ctrl+T"}, {"要確認にする", "Ctrl+R"}, {"メモ...", "Ctrl+M"}};
        for (const auto& item : items) {
            QAction* action = MenuAction(menu, QString::fromUtf8(item.text));
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.key)));
        }
    });
    // Must be set up before the key is pressed: Ctrl+M opens a modal dialog, and KeyOnRow returns
    // after that dialog has closed.
    WhenModalDialogShows([](QDialog* note) {
        auto* input = qobject_cast<QInputDialog*>(note);
        ASSERT_NE(input, nullptr);
        // The line break checks that a note of several lines survives the state file and the
        // tooltip.
        input->setTextValue(QStringLiteral("gauge\n12 at most"));
        input->accept();
    });
    KeyOnRow(*dialog, 2, "Ctrl+M");
    EXPECT_EQ(Saved().Note(2), QStringLiteral("gauge\n12 at most"));
    EXPECT_EQ(NumberData(*dialog, 2, Qt::ToolTipRole).toString(),
              QStringLiteral("未変更\nメモ: gauge\n12 at most"));
    dialog->FilterBox()->setCurrentIndex(5);
    // Row 2 is number 3, the one entry with a note.
    EXPECT_EQ(Numbers(*dialog), QStringList({"3"}));
}

// The edit dialog shows the note and the review box; OK stores them with the
// text as one step.
TEST_F(SelectTextStatesTest, TheEditDialogStoresNoteAndReviewWithTheText) {
    WriteFour();
    auto dialog = OpenActive();
    WhenModalDialogShows([](QDialog* edit) {
        EXPECT_FALSE(edit->findChild<QCheckBox*>("reviewCheck")->isChecked());
        edit->findChild<QPlainTextEdit*>("currentEdit")->setPlainText("Gasthaus");
        edit->findChild<QPlainTextEdit*>("noteEdit")->setPlainText("sign over the door");
        edit->findChild<QCheckBox*>("reviewCheck")->setChecked(true);
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(*dialog, 3);
    EXPECT_EQ(Cell(*dialog, 3, kCurrentColumn), QStringLiteral("Gasthaus"));
    EXPECT_EQ(Saved().Find(3)->mark, EntryMark::Review);
    EXPECT_EQ(Saved().Note(3), QStringLiteral("sign over the door"));
    // One undo has to take back text, note and mark together. Were they separate steps, either the
    // old text or the state file's absence would fail below.
    Key(*dialog, "Ctrl+Z");
    EXPECT_EQ(Cell(*dialog, 3, kCurrentColumn), QStringLiteral("Inn"));
    // With the last mark and note gone the file is removed, not left behind empty.
    EXPECT_FALSE(QFile::exists(kStateFile));
}

// A damaged state file: the dialog says so, takes no state, writes nothing.
TEST_F(SelectTextStatesTest, ADamagedStateFileIsNeverOverwritten) {
    WriteFour();
    // Breaks off inside the first entry. It has to be on disk before the dialog opens, as the
    // state is read then.
    const QByteArray damaged = "{\"version\": 1, \"entries\": [{\"no\": 1,";
    WriteFile(kStateFile, damaged);
    auto dialog = OpenActive();
    EXPECT_TRUE(Status(*dialog)->toolTip().contains(kStateFile) ||
                Status(*dialog)->text().contains(kStateFile))
        << Status(*dialog)->text().toStdString();
    KeyOnRow(*dialog, 0, "Ctrl+T");
    KeyOnRow(*dialog, 1, "Ctrl+R");
    // The mark is refused in the dialog too, so no sign promises something the file will not hold.
    EXPECT_TRUE(NumberData(*dialog, 0, Qt::DecorationRole).isNull());
    WhenModalDialogShows([](QDialog* edit) {
        EXPECT_FALSE(edit->findChild<QPlainTextEdit*>("noteEdit")->isEnabled());
        // OK in the edit dialog and the closing below are further moments at which a state could
        // be written.
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(*dialog, 2);
    dialog->reject();
    EXPECT_EQ(ReadFile(kStateFile), damaged);
}

}  // namespace
