// The selection dialog's keys, its undo and redo, and the canceled file
// offered back when the dialog opens.
#include "DialogTestSupport.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

// The title with nothing unsaved. The tests read the modified state from it: a trailing asterisk
// (kChanged) shows after a change and goes again after a save or once everything is undone.
const QString kTitle = QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)");
const QString kChanged = kTitle + u'*';
// Both names are the data file's name with a suffix. The first holds changes given up by a cancel,
// the second the data file's bytes from before a save.
const QString kCanceled = QString::fromLatin1(fixture::WorkFolderTest::kData) + ".canceled";
const QString kBackup = QString::fromLatin1(fixture::WorkFolderTest::kData) + ".bak";
const QString kRestoreQuestion = QStringLiteral("前回キャンセルした変更を復元しますか？");

// Keys reach a widget only through the active window, so each test opens the dialog with
// OpenActive and sends its keys through Key or KeyOnRow, which settle activation and focus first.
class SelectTextKeysTest : public editing_test::WorkFolderTest {
  protected:
    // The dialog keeps using reporter_, a fixture member that outlives the dialog held by the test
    // body. An answer to a question asked while opening must be queued there before this call. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Selects `row` and presses `key` with the list focused.
    static void KeyOnRow(QDialog& d, int row, QKeySequence key) {
        List(d)->selectRow(row);
        Key(d, key);
    }
    // Presses `key` with the list focused in the active dialog (the search
    // box keeps its own editing keys).
    static void Key(QDialog& d, QKeySequence key) {
        // Activation is renewed for each key, since a menu or another window opened in between may
        // have taken it. The focus then goes to the list, so a key meant for a row is not
        // swallowed as text editing in the search box.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        QTest::keySequence(List(d), key);
        // Handles events still queued by the key, so the caller's checks see the finished result.
        QApplication::processEvents();
    }
};

// --- keys on the selected row ----------------------------------------------------

TEST_F(SelectTextKeysTest, CopyPasteAndDeleteActOnTheSelectedRowAsTheMenuDoes) {
    // The first list holds the current texts, the second the originals, row by row.
    WritePair({"c1", "c2", "c3"}, QStringList{"o1", "o2", "o3"});
    auto dialog = OpenActive();
    // A known text goes in first, so finding "c2" afterwards proves that the key copied it.
    // Copying is no change, hence the title without the asterisk.
    QGuiApplication::clipboard()->setText("before");
    KeyOnRow(*dialog, 1, QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "c2");
    EXPECT_EQ(dialog->windowTitle(), kTitle);

    // Pastes what the first key copied: "c2" from row 1 replaces "c3" in row 2.
    KeyOnRow(*dialog, 2, QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2", "c2"}));
    EXPECT_EQ(dialog->windowTitle(), kChanged);

    // Delete neither empties the cell nor removes the row; it puts the original back, "c1"
    // becoming "o1".
    KeyOnRow(*dialog, 0, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"o1", "c2", "c2"}));
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(SelectTextKeysTest, F2EditsTheSelectedRow) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    auto dialog = OpenActive();
    QString editTitle;
    // The answer is arranged before the key is pressed, because the edit window is opened and
    // answered while the key is being handled.
    AnswerEdit("edited", false, true, &editTitle);
    KeyOnRow(*dialog, 1, QKeySequence(Qt::Key_F2));
    // A title was recorded, so F2 opened the edit window rather than an editor inside the cell.
    EXPECT_FALSE(editTitle.isEmpty());
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "edited"}));
    EXPECT_EQ(dialog->windowTitle(), kChanged);
}

TEST_F(SelectTextKeysTest, CtrlFPutsTheFocusInTheSearchBox) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenActive();
    // Key focuses the list first, so focus found in the search box can only come from the
    // shortcut.
    Key(*dialog, QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_TRUE(Combo(*dialog)->hasFocus());
    EXPECT_FALSE(List(*dialog)->hasFocus());
}

TEST_F(SelectTextKeysTest, CtrlSSavesAndKeepsTheDialogOpen) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    // Read before the save, because afterwards these bytes are expected in the backup only.
    const QByteArray before = ReadFile(kData);
    auto dialog = OpenActive();
    QGuiApplication::clipboard()->setText("new");
    KeyOnRow(*dialog, 1, QKeySequence(QStringLiteral("Ctrl+V")));
    Key(*dialog, QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    EXPECT_EQ(ReadFile(kBackup), before);
    EXPECT_EQ(ReadFile(kData), SixByteKeyFile({"c1", "new"}));
    // Nothing new since the save: the way out keeps no canceled file.
    dialog->reject();
    EXPECT_FALSE(Exists(kCanceled));
    EXPECT_TRUE(dialog->CanceledDump().isEmpty());
}

// --- undo and redo ----------------------------------------------------------------

TEST_F(SelectTextKeysTest, UndoAndRedoKeysFollowTheStepsAndTheTitle) {
    // Rows 0 and 2 share the original "A", so the edit of row 0 below also reaches row 2 and makes
    // one step that spans two rows.
    WritePair({"c1", "c2", "c3"}, QStringList{"A", "B", "A"});
    auto dialog = OpenActive();
    AnswerEdit("all", true, true);
    DoubleClickRow(*dialog, 0);
    ASSERT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"all", "c2", "all"}));
    const QKeySequence undo(QStringLiteral("Ctrl+Z"));
    // Row 1 is selected although the edit never touched it: undo follows the steps, not the
    // selection, and one press brings back both "c1" and "c3".
    KeyOnRow(*dialog, 1, undo);
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2", "c3"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    // Each pass redoes and then undoes, so the second redo key starts from the same state as the
    // first.
    for (const char* redo : {"Ctrl+Y", "Ctrl+Shift+Z"}) {
        SCOPED_TRACE(redo);
        Key(*dialog, QKeySequence(QString::fromLatin1(redo)));
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"all", "c2", "all"}));
        EXPECT_EQ(dialog->windowTitle(), kChanged);
        Key(*dialog, undo);
        EXPECT_EQ(dialog->windowTitle(), kTitle);
    }
    // Everything undone: Cancel keeps nothing.
    QTest::keyClick(List(*dialog), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Exists(kCanceled));
    EXPECT_TRUE(dialog->CanceledDump().isEmpty());
}

TEST_F(SelectTextKeysTest, TheMenuShowsTheKeysAndGreysUndoAndRedo) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    auto dialog = OpenActive();
    QGuiApplication::clipboard()->setText("p");
    // A missing action gives an empty key sequence, which fails the comparison instead of
    // dereferencing null.
    const auto shortcut = [](QMenu* menu, const char* text) {
        QAction* action = MenuAction(menu, QString::fromUtf8(text));
        return action != nullptr ? action->shortcut() : QKeySequence();
    };
    // Both start as the opposite of what is expected, so the checks fail if the menu callback
    // never runs.
    bool undoEnabled = true;
    bool redoEnabled = true;
    RightClick(*dialog, [&](QMenu* menu) {
        EXPECT_EQ(shortcut(menu, "コピー(&C)"), QKeySequence(QStringLiteral("Ctrl+C")));
        EXPECT_EQ(shortcut(menu, "貼り付け(&P)"), QKeySequence(QStringLiteral("Ctrl+V")));
        EXPECT_EQ(shortcut(menu, "原文に戻す(&R)"), QKeySequence(Qt::Key_Delete));
        EXPECT_EQ(shortcut(menu, "元に戻す"), QKeySequence(QStringLiteral("Ctrl+Z")));
        EXPECT_EQ(shortcut(menu, "やり直し"), QKeySequence(QStringLiteral("Ctrl+Y")));
        undoEnabled = MenuAction(menu, QStringLiteral("元に戻す"))->isEnabled();
        redoEnabled = MenuAction(menu, QStringLiteral("やり直し"))->isEnabled();
    });
    EXPECT_FALSE(undoEnabled);
    EXPECT_FALSE(redoEnabled);

    // One paste makes one step: undo becomes available, while redo stays grey because nothing has
    // been undone yet.
    Choose(*dialog, 0, "貼り付け(&P)");
    RightClick(*dialog, [&](QMenu* menu) {
        undoEnabled = MenuAction(menu, QStringLiteral("元に戻す"))->isEnabled();
        redoEnabled = MenuAction(menu, QStringLiteral("やり直し"))->isEnabled();
    });
    EXPECT_TRUE(undoEnabled);
    EXPECT_FALSE(redoEnabled);

    // Undoing the only step moves it to the redo side, so the two menu entries swap their states.
    Choose(*dialog, 0, "元に戻す");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    RightClick(*dialog, [&](QMenu* menu) {
        undoEnabled = MenuAction(menu, QStringLiteral("元に戻す"))->isEnabled();
        redoEnabled = MenuAction(menu, QStringLiteral("やり直し"))->isEnabled();
    });
    EXPECT_FALSE(undoEnabled);
    EXPECT_TRUE(redoEnabled);

    Choose(*dialog, 0, "やり直し");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"p", "c2"}));
    EXPECT_EQ(dialog->windowTitle(), kChanged);
}

TEST_F(SelectTextKeysTest, CancelAfterChangesTellsWhereTheyWent) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenActive();
    // Replacing "c1" by "o1" counts as an unsaved change, so reject writes the canceled file and
    // CanceledDump returns its name. With nothing to keep, that name is empty.
    KeyOnRow(*dialog, 0, QKeySequence(Qt::Key_Delete));
    dialog->reject();
    EXPECT_EQ(dialog->CanceledDump(), kCanceled);
    EXPECT_TRUE(Exists(kCanceled));
}

// --- the canceled file offered back -------------------------------------------------

void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    // setFileTime needs an open file, and ReadWrite leaves the contents in place where WriteOnly
    // alone would truncate them. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The parameter is the user's answer: true restores the canceled texts, false declines.
class RestoreQuestionTest : public SelectTextKeysTest,
                            public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreQuestionTest, ANewerCanceledFileIsOfferedBackDefaultNo) {
    const bool yes = GetParam();
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    WriteFile(kCanceled, SixByteKeyFile({"c1", "kept"}));
    // Explicit times ten seconds apart make the order certain, however quickly the files were
    // written and however coarse the file system's clock is. Both lie in the past.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    SetTime(kData, base);
    SetTime(kCanceled, base.addSecs(10));
    const QByteArray data = ReadFile(kData);
    // Queued before the dialog opens, because the question comes during opening. For No nothing is
    // queued, and the list then keeps the data file's texts.
    if (yes) {
        reporter_.answers.push_back(true);
    }
    auto dialog = OpenActive();
    // The offer names the data file and the canceled file it would restore.
    ASSERT_EQ(reporter_.Texts(),
              QStringList{kRestoreQuestion + "\n\n" + kData + "\n（" + kCanceled + "）"});
    const Message& asked = reporter_.messages.first();
    EXPECT_EQ(asked.caption, QStringLiteral("確認"));
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(asked.noIsDefault);
    EXPECT_EQ(Column(*dialog, kCurrentColumn),
              yes ? (QStringList{"c1", "kept"}) : (QStringList{"c1", "c2"}));
    EXPECT_EQ(dialog->windowTitle(), yes ? kChanged : kTitle);
    // Restoring changes only the texts in the dialog: the data file keeps its bytes and no backup
    // appears until a save. That is why the Yes case shows the changed title.
    EXPECT_EQ(ReadFile(kData), data);
    EXPECT_FALSE(Exists(kBackup));
    if (yes) {
        // One step: a single undo gives the data file's texts back.
        Key(*dialog, QKeySequence(QStringLiteral("Ctrl+Z")));
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2"}));
        EXPECT_EQ(dialog->windowTitle(), kTitle);
    }
    // Neither answer removes the canceled file while the dialog is open.
    EXPECT_TRUE(Exists(kCanceled));
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreQuestionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(SelectTextKeysTest, AnOlderCanceledFileIsNotOffered) {
    WritePair({"c1"}, QStringList{"o1"});
    WriteFile(kCanceled, SixByteKeyFile({"kept"}));
    // The same ten seconds the other way round: the data file was written after the cancel, so
    // opening asks nothing and shows "c1".
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    SetTime(kCanceled, base);
    SetTime(kData, base.addSecs(10));
    auto dialog = OpenActive();
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_EQ(Column(*dialog, kCurrentColumn), QStringList{"c1"});
}

}  // namespace
