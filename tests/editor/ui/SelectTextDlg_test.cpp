/*
 * Runs the real selection dialog on small data files and drives it with keys, clicks and menu
 * picks, then checks what it shows, what it writes and what it keeps for the next opening. Files
 * and editor state are put in place before the dialog is built, because it reads them then.
 * Answers for an edit dialog are set up before the double click that opens it, since that dialog
 * is modal. Messages are collected by the fixture's reporter, while search history, column widths
 * and window placement pass from one dialog to the next through TheEditorState().
 */
#include "SelectTextDlg.h"
#include "DialogTestSupport.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

// The title of a dialog without changed texts. Comparing with it exactly also proves that no '*'
// is there; changed dialogs are compared with kTitle + "*".
const QString kTitle = QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)");

// A tagged-run data file of two entries, "ab" and "c".
const QByteArray kTaggedRunFile(
    "\x36\x01\x00\x00"
    "\x42\x01"
    "\x00\x00\x01\x02\x03\x04\x05\x06"
    "a\0b\0"
    "\x43\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x00"
    "c\0",
    30);

class SelectTextDlgTest : public editing_test::WorkFolderTest {
  protected:
    // The constructor reads the files, so IsOpen() has its answer as soon as this returns, before
    // anything is shown.
    std::unique_ptr<CSelectTextDlg> Open() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        return dialog;
    }
    // Waits until the window is really on screen: column widths, row positions and the count of
    // visible rows mean nothing before that.
    std::unique_ptr<CSelectTextDlg> OpenShown() {
        auto dialog = Open();
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
};

// --- Opening -------------------------------------------------------------------

TEST_F(SelectTextDlgTest, OpensWithEveryRowTheTitleTheColumnsAndTheKeywordList) {
    WritePair({"c1", "c2", "c3"}, QStringList{"o1", "o2", "o3"});
    // Has to be set before the opening, which fills the keyword list from it.
    TheEditorState().SearchHistory = {"foo", "bar"};
    auto dialog = OpenShown();
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    EXPECT_EQ(Numbers(*dialog), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(*dialog, kOriginalColumn), (QStringList{"o1", "o2", "o3"}));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2", "c3"}));
    const QHeaderView* header = List(*dialog)->horizontalHeader();
    // Column 0 has no width, so the number in column 1 is the first thing to be seen.
    EXPECT_EQ(header->sectionSize(0), 0);
    EXPECT_EQ(header->sectionSize(1), 40);
    EXPECT_EQ(header->sectionSize(2), 160);
    // "Current" takes the rest of the width, at least its own 160 pixels.
    EXPECT_GE(header->sectionSize(3), 160);
    // The right edge of "Current" meets the viewport's. With the widths above it starts at 0 + 40
    // + 160 = 200 and takes what remains.
    EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3),
              List(*dialog)->viewport()->width());
    EXPECT_FALSE(header->sectionsClickable());
    EXPECT_EQ(List(*dialog)->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(List(*dialog)->selectionMode(), QAbstractItemView::SingleSelection);
    // An empty entry stands before the history and is the one chosen at first, so the dialog opens
    // without a filter.
    EXPECT_EQ(Keywords(*dialog), (QStringList{"", "foo", "bar"}));
    EXPECT_EQ(Combo(*dialog)->currentText(), "");
    EXPECT_TRUE(Button(*dialog, "searchButton")->isDefault());
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(SelectTextDlgTest, WithoutAnOriginalFileTheOriginalColumnIsEmpty) {
    // No original at all is different from an original with another count: the dialog opens, and
    // the texts missing from it show as empty.
    WritePair({"c1", "c2"}, std::nullopt);
    auto dialog = OpenShown();
    EXPECT_EQ(Column(*dialog, kOriginalColumn), (QStringList{"", ""}));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2"}));
}

TEST_F(SelectTextDlgTest, FilesThatCannotBeOpenedTogetherEndTheDialogAtOnce) {
    const QString countMessage = QStringLiteral(
        "原文データと編集データの個数が一致しません\nデータが壊れていないか確認してください");
    // A missing data file counts as 0 entries, so beside an original with 1 it gives the count
    // message. An original that cannot be read ends the dialog with no message here.
    const struct {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<QByteArray> original;
        QStringList messages;
    } cases[] = {
        {"counts differ", SixByteKeyFile({"a", "b"}), SixByteKeyFile({"a"}), {countMessage}},
        {"data file missing", std::nullopt, SixByteKeyFile({"a"}), {countMessage}},
        {"original unreadable", SixByteKeyFile({"a"}), QByteArray("\x01\x00", 2), {}},
    };
    for (const auto& c : cases) {
        // Both files of the pass before must go, or a case that leaves one out would be tested
        // with the old one.
        QFile::remove(kData);
        QFile::remove(QString::fromLatin1(kData) + ".org");
        if (c.data) {
            WriteFile(kData, *c.data);
        }
        if (c.original) {
            WriteFile(QString::fromLatin1(kData) + ".org", *c.original);
        }
        reporter_.messages.clear();
        CSelectTextDlg dialog(kData, &reporter_);
        EXPECT_FALSE(dialog.IsOpen()) << c.name;
        // exec() must come back without a modal loop: nothing is there to end one.
        EXPECT_EQ(dialog.exec(), 0) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(reporter_.Texts(), c.messages) << c.name;
        for (const Message& m : reporter_.messages) {
            EXPECT_EQ(m.caption, QString()) << c.name;
            EXPECT_EQ(m.icon, MessageIcon::None) << c.name;
        }
        EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled")) << c.name;
        // A dialog that was not shown has no position worth keeping, so the stored placement stays
        // at its default.
        EXPECT_EQ(TheEditorState().SelectDialogPlacement, WindowPlacement()) << c.name;
    }
}

TEST_F(SelectTextDlgTest, AnUnreadableDataFileShowsOnlyTheReadersMessage) {
    WriteFile(kData, QByteArray("\x05\x00\x00", 3));
    CSelectTextDlg dialog(kData, &reporter_);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.exec(), 0);
    // One message and no more: the count message must not follow the reader's.
    ASSERT_EQ(reporter_.messages.size(), 1);
    // The reader's own message for a file too short to be one, as an error.
    EXPECT_EQ(reporter_.messages[0].text, QStringLiteral("不明なフォーマットです。"));
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::Ok);
}

TEST_F(SelectTextDlgTest, AMissingDataFileWithoutOriginalOpensEmpty) {
    // Neither file exists, so 0 entries meet 0 entries and the dialog opens. With an original of
    // one entry the same missing file is refused, as tested above.
    auto dialog = OpenShown();
    EXPECT_EQ(List(*dialog)->model()->rowCount(), 0);
    EXPECT_TRUE(WaitFor([&] { return Status(*dialog)->text() == " ItemCount: 0 / 0  View: ---"; }))
        << Status(*dialog)->text().toStdString();
}

// --- Search ---------------------------------------------------------------------

TEST_F(SelectTextDlgTest, EnterInTheSearchBoxFiltersBothColumnsIgnoringCase) {
    WritePair({"xABCx", "none", "c3", "12"}, QStringList{"o1", "o2", "Abc", "o4"});
    auto dialog = OpenShown();
    // "abc" is found in the current text "xABCx" of row 1 and in the original "Abc" of row 3,
    // which shows that both columns are searched and case is ignored.
    const struct {
        QString keyword;
        QStringList numbers;
    } cases[] = {
        {"abc", {"1", "3"}}, {"ABC", {"1", "3"}},
        {"NONE", {"2"}},     {"2", {"2", "4"}},  // "o2" and "12"; the number column is not searched
        {"zzz", {}},         {"", {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        SearchByEnter(*dialog, c.keyword);
        EXPECT_EQ(Numbers(*dialog), c.numbers) << c.keyword.toStdString();
        // A search leaves no row selected, so a command given right after it has no row to act on.
        EXPECT_TRUE(List(*dialog)->selectionModel()->selectedRows().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }
    // "ABC" took the place of "abc", because keywords that differ in case alone are one entry. The
    // empty search at the end is not added.
    EXPECT_EQ(Keywords(*dialog), (QStringList{"", "zzz", "2", "NONE", "ABC"}));
}

TEST_F(SelectTextDlgTest, EnterInTheListSearchesAndKeepsTheDialogOpen) {
    WritePair({"apple", "pear"}, std::nullopt);
    auto dialog = OpenShown();
    // Typing alone does not search; the Enter in the list below has to do it.
    Combo(*dialog)->setEditText("pear");
    List(*dialog)->setFocus();
    List(*dialog)->selectRow(0);
    QTest::keyClick(List(*dialog), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return Numbers(*dialog) == QStringList{"2"}; }))
        << Numbers(*dialog).join(',').toStdString();
    // Enter must not act as a double click or as a way out of the dialog.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled"));
}

TEST_F(SelectTextDlgTest, ASearchWithoutHitShowsAnEmptyListAndNoMessage) {
    WritePair({"a", "b", "c"}, std::nullopt);
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "zzz");
    EXPECT_EQ(List(*dialog)->model()->rowCount(), 0);
    // The first number counts the rows shown and the second all entries, so an empty result reads
    // 0 / 3. With no row to see, the range becomes dashes.
    EXPECT_TRUE(WaitFor([&] { return Status(*dialog)->text() == " ItemCount: 0 / 3  View: ---"; }))
        << Status(*dialog)->text().toStdString();
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(SelectTextDlgTest, ARepeatedKeywordMovesUpAndTheSearchBoxKeepsIt) {
    WritePair({"foo"}, std::nullopt);
    TheEditorState().SearchHistory = {"bar", "foo", "baz"};
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "Foo");
    // "Foo" replaces the stored "foo" in its new spelling and moves to the front, while "bar" and
    // "baz" keep their order.
    EXPECT_EQ(Keywords(*dialog), (QStringList{"", "Foo", "bar", "baz"}));
    EXPECT_EQ(Combo(*dialog)->currentText(), "Foo");
    // An editable combo box shares its focus with its line edit, so either of them may report it.
    EXPECT_TRUE(Combo(*dialog)->hasFocus() || Combo(*dialog)->lineEdit()->hasFocus());
    EXPECT_EQ(Numbers(*dialog), (QStringList{"1"}));
}

TEST_F(SelectTextDlgTest, APickFromTheOpenKeywordListSearchesAtOnce) {
    WritePair({"apple", "pear"}, std::nullopt);
    TheEditorState().SearchHistory = {"pear"};
    auto dialog = OpenShown();
    QComboBox* combo = Combo(*dialog);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The position of an item is known once the popup is laid out, so the click has to wait for
    // it.
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    // Row 0 is the empty entry, so "pear" is at row 1. The point is in the viewport's coordinates,
    // and the click goes to the viewport for that reason.
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(WaitFor([&] { return Numbers(*dialog) == QStringList{"2"}; }))
        << Numbers(*dialog).join(',').toStdString();
    EXPECT_EQ(combo->currentText(), "pear");
    EXPECT_EQ(Keywords(*dialog), (QStringList{"", "pear"}));
}

TEST_F(SelectTextDlgTest, ArrowKeysThroughTheClosedKeywordListDoNotSearch) {
    WritePair({"apple", "pear"}, std::nullopt);
    TheEditorState().SearchHistory = {"pear", "apple"};
    auto dialog = OpenShown();
    QComboBox* combo = Combo(*dialog);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    // Gives a delayed search the time to happen; checking at once could miss it.
    QTest::qWait(20);
    // Two steps down from the empty entry: first "pear", then "apple".
    EXPECT_EQ(combo->currentText(), "apple");
    EXPECT_EQ(Numbers(*dialog), (QStringList{"1", "2"}));
    // The picked keyword is searched once asked for.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Numbers(*dialog), (QStringList{"1"}));
}

TEST_F(SelectTextDlgTest, PickingTheEmptyEntryShowsEveryRowAndKeepsTheKeywordList) {
    WritePair({"apple", "pear"}, std::nullopt);
    TheEditorState().SearchHistory = {"pear"};
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "pear");
    ASSERT_EQ(Numbers(*dialog), (QStringList{"2"}));
    // Choosing the entry from code does not search. The click on the button does, with an empty
    // keyword.
    Combo(*dialog)->setCurrentIndex(0);
    QTest::mouseClick(Button(*dialog, "searchButton"), Qt::LeftButton);
    EXPECT_EQ(Numbers(*dialog), (QStringList{"1", "2"}));
    // The empty search neither adds a second empty entry nor pushes "pear" out.
    EXPECT_EQ(Keywords(*dialog), (QStringList{"", "pear"}));
}

// --- Status line ------------------------------------------------------------------

TEST_F(SelectTextDlgTest, TheStatusLineFollowsScrollingAndResizing) {
    QStringList texts;
    // Many more rows than fit in the window, so there is something to scroll and a taller window
    // can show more.
    for (int i = 0; i < 200; ++i) {
        texts.append(QStringLiteral("text %1").arg(i));
    }
    WritePair(texts, std::nullopt);
    auto dialog = OpenShown();
    QTableView* list = List(*dialog);
    // Rows wholly in view, counted from the list itself.
    const auto fullyVisible = [list] {
        // Starts with the row at the viewport's top pixel; rowAt() gives -1 for an empty list and
        // the loop ends at once.
        int rows = 0;
        for (int row = list->rowAt(0); row >= 0 && row < list->model()->rowCount(); ++row) {
            // bottom() is the last pixel inside the row. In a viewport 100 high a row ending at 99
            // is wholly in view, while one ending at 100 is cut off and ends the count.
            if (list->visualRect(list->model()->index(row, 1)).bottom() >=
                list->viewport()->height()) {
                break;
            }
            ++rows;
        }
        return rows;
    };
    // `top` counts from 0 and the text from 1. With row 50 on top and 10 whole rows in view the
    // text is "51 - 60".
    const auto expected = [&](int top) {
        return QStringLiteral(" ItemCount: 200 / 200  View: %1 - %2")
            .arg(top + 1)
            .arg(top + fullyVisible());
    };
    EXPECT_TRUE(WaitFor([&] { return Status(*dialog)->text() == expected(0); }))
        << Status(*dialog)->text().toStdString() << " / " << expected(0).toStdString();
    // The scroll bar moves by rows here, so 50 brings row 50 to the top.
    list->verticalScrollBar()->setValue(50);
    EXPECT_TRUE(WaitFor([&] { return Status(*dialog)->text() == expected(50); }))
        << Status(*dialog)->text().toStdString() << " / " << expected(50).toStdString();
    // Taken before the resize, so that the wait below can tell when the list has really grown.
    // Otherwise the old text could still match the old count and pass.
    const int before = fullyVisible();
    dialog->resize(dialog->width(), dialog->height() + 200);
    EXPECT_TRUE(WaitFor([&] { return fullyVisible() > before; }));
    // The top row is asked from the list again rather than taken as 50.
    EXPECT_TRUE(WaitFor([&] { return Status(*dialog)->text() == expected(list->rowAt(0)); }))
        << Status(*dialog)->text().toStdString();
}

// --- Edit ---------------------------------------------------------------------------

TEST_F(SelectTextDlgTest, ADoubleClickEditsTheEntryOfThatRowAfterASearch) {
    WritePair({"c1", "c2", "c3"}, QStringList{"o1", "o2", "o3"});
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "3");
    ASSERT_EQ(Numbers(*dialog), (QStringList{"3"}));
    QString title;
    // The arguments are the text to type, whether to replace all with the same original, whether
    // to press OK, and where to put the edit dialog's title.
    AnswerEdit("new3", false, true, &title);
    // Row 0 of the filtered list is entry 3. Using the row as the entry's index would open entry
    // 1, which the title check would show.
    DoubleClickRow(*dialog, 0);
    EXPECT_EQ(title, QStringLiteral("テキストを編集 No.3"));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"new3"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle + "*");
    // Showing all rows again proves that the neighbors kept their texts.
    SearchByEnter(*dialog, "");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2", "new3"}));
}

TEST_F(SelectTextDlgTest, ReplaceAllUpdatesEveryShownRowOfAChangedEntry) {
    WritePair({"a1", "b", "a2", "c", "a3"}, QStringList{"A", "B", "A", "C", "A"});
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "a");  // rows 1, 3 and 5 (original "A") shown
    ASSERT_EQ(Numbers(*dialog), (QStringList{"1", "3", "5"}));
    SearchByEnter(*dialog, "a1");
    SearchByEnter(*dialog, "a");
    // Leave entry 5 out of the list: it must change all the same.
    SearchByEnter(*dialog, "a2");
    ASSERT_EQ(Numbers(*dialog), (QStringList{"3"}));
    AnswerEdit("X", true, true);
    DoubleClickRow(*dialog, 0);
    // "X" no longer contains "a2", yet the row stays: an edit does not run the filter again, so
    // the entry does not vanish under the user's hands.
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"X"}));
    // The box's setting goes into the editor state, from where a later edit can take it.
    EXPECT_TRUE(TheEditorState().ReplaceAllSameOriginal);
    SearchByEnter(*dialog, "");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"X", "b", "X", "c", "X"}));
}

TEST_F(SelectTextDlgTest, ReplaceAllRefreshesEachShownRowWhileOthersStay) {
    WritePair({"a1", "b", "a2", "c", "a3"}, QStringList{"A", "B", "A", "C", "A"});
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "");
    AnswerEdit("Y", true, true);
    // Starts from the last row, so the rows to be refreshed lie above the one that was edited.
    DoubleClickRow(*dialog, 4);
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"Y", "b", "Y", "c", "Y"}));
}

TEST_F(SelectTextDlgTest, EditsThatChangeNothingLeaveTheTitleAlone) {
    const struct {
        const char* name;
        QString text;
        bool ok;
    } cases[] = {
        {"cancelled", "other", false},
        {"same text, replace-all off", "c2", true},
    };
    for (const auto& c : cases) {
        // Written anew for each pass, so both cases start from the same files.
        WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
        auto dialog = OpenShown();
        if (!c.ok) {
            reporter_.answers = {true};  // the typed text may be thrown away
        }
        const auto poll = AnswerEdit(c.text, false, c.ok);
        DoubleClickRow(*dialog, 1);
        // Nothing changes when no edit dialog opens either: it must have opened.
        EXPECT_TRUE(poll->answered) << c.name;
        // Stops the poll, so it cannot answer a dialog that opens in the next pass.
        poll->stopped = true;
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "c2"})) << c.name;
        EXPECT_EQ(dialog->windowTitle(), kTitle) << c.name;
        // Leaving writes a canceled file when something changed, so its absence shows that the
        // dialog itself saw no change.
        dialog->reject();
        EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled")) << c.name;
    }
}

TEST_F(SelectTextDlgTest, TheTitleGetsOneMarkOnly) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    auto dialog = OpenShown();
    AnswerEdit("x", false, true);
    DoubleClickRow(*dialog, 0);
    // An answer serves one edit dialog, so the second double click needs its own.
    AnswerEdit("y", false, true);
    DoubleClickRow(*dialog, 1);
    EXPECT_EQ(dialog->windowTitle(), kTitle + "*");
}

// --- Context menu -------------------------------------------------------------------

TEST_F(SelectTextDlgTest, TheContextMenuHasTheThreeCommandsAndGreysPasteWithoutText) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenShown();
    // Before the menu opens, as Paste is enabled or greyed according to the clipboard at that
    // moment.
    QGuiApplication::clipboard()->clear();
    QStringList texts;
    // Starts as true, so the check for a greyed Paste also fails if the menu did not open.
    bool pasteEnabled = true;
    RightClick(*dialog, [&](QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? "-" : action->text());
        }
        pasteEnabled = MenuAction(menu, QStringLiteral("貼り付け(&P)"))->isEnabled();
        EXPECT_TRUE(MenuAction(menu, QStringLiteral("コピー(&C)"))->isEnabled());
        EXPECT_TRUE(MenuAction(menu, QStringLiteral("原文に戻す(&R)"))->isEnabled());
    });
    EXPECT_EQ(texts,
              (QStringList{"コピー(&C)", "貼り付け(&P)", "-", "原文に戻す(&R)", "改行を整える", "-",
                           "元に戻す", "やり直し", "-", "次の未変更の行へ(&N)", "-",
                           "翻訳済みにする", "要確認にする", "メモ..."}));
    EXPECT_FALSE(pasteEnabled);
    QGuiApplication::clipboard()->setText("t");
    // The menu has to be opened a second time to see the new clipboard.
    RightClick(*dialog, [&](QMenu* menu) {
        pasteEnabled = MenuAction(menu, QStringLiteral("貼り付け(&P)"))->isEnabled();
    });
    EXPECT_TRUE(pasteEnabled);
}

TEST_F(SelectTextDlgTest, CopyPutsTheCurrentTextOnTheClipboardUnchanged) {
    WritePair({"c1", "", "line\r\nbreak"}, QStringList{"o1", "o2", "o3"});
    auto dialog = OpenShown();
    const struct {
        int row;
        QString text;
    } cases[] = {{0, "c1"}, {1, ""}, {2, "line\r\nbreak"}};
    for (const auto& c : cases) {
        // A known text from before the copy, so a command that did nothing cannot pass.
        QGuiApplication::clipboard()->setText("before");
        Choose(*dialog, c.row, "コピー(&C)");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // For the empty entry this tells an empty text on the clipboard from a clipboard with no
        // text, which text() alone would not.
        EXPECT_TRUE(data->hasText()) << c.row;
        EXPECT_EQ(data->text(), c.text) << c.row;
    }
    EXPECT_EQ(dialog->windowTitle(), kTitle);
}

TEST_F(SelectTextDlgTest, PasteAndRevertSetTheSelectedEntryAndMarkTheTitle) {
    WritePair({"c1", "c2", "c3"}, QStringList{"o1", "o2", "o3"});
    auto dialog = OpenShown();
    SearchByEnter(*dialog, "2");
    ASSERT_EQ(Numbers(*dialog), (QStringList{"2"}));
    // Text outside ASCII also checks that nothing is lost between clipboard and list.
    QGuiApplication::clipboard()->setText(QStringLiteral("貼った"));
    Choose(*dialog, 0, "貼り付け(&P)");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"貼った"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle + "*");
    Choose(*dialog, 0, "原文に戻す(&R)");
    // Revert goes back to the original "o2", not to "c2", the text the entry had when the dialog
    // opened.
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"o2"}));
    SearchByEnter(*dialog, "");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1", "o2", "c3"}));
}

// A clipboard of URLs alone holds no plain text: Paste stays grey and pastes
// nothing, where QMimeData::hasText() would say yes and text() give "file:///…".
TEST_F(SelectTextDlgTest, PasteTakesPlainTextOnly) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenShown();
    // The clipboard takes ownership of the data in setMimeData(), so the test does not delete it.
    auto* urls = new QMimeData;
    urls->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.cff"))});
    QGuiApplication::clipboard()->setMimeData(urls);
    // Makes sure that the trap is there: Qt reports text for URLs alone, so the greyed Paste below
    // cannot come from hasText().
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasText());
    bool pasteEnabled = true;
    RightClick(*dialog, [&](QMenu* menu) {
        pasteEnabled = MenuAction(menu, QStringLiteral("貼り付け(&P)"))->isEnabled();
    });
    EXPECT_FALSE(pasteEnabled);
    // Both a plain text and URLs: the plain text is pasted.
    auto* both = new QMimeData;
    both->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.cff"))});
    both->setText(QStringLiteral("plain"));
    QGuiApplication::clipboard()->setMimeData(both);
    Choose(*dialog, 0, "貼り付け(&P)");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"plain"}));
}

// A tagged-run file keeps units up to U+00FF only: a paste of anything wider
// is refused with a notice naming the character, and the entry keeps its text.
TEST_F(SelectTextDlgTest, PasteOfTextTheFileCannotStoreIsRefused) {
    WriteFile(kData, kTaggedRunFile);
    auto dialog = OpenShown();
    // The file has to be read correctly first; otherwise an unchanged list below would prove
    // nothing.
    ASSERT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"ab", "c"}));
    // The 'x' could be stored, the ellipsis not. The paste is refused as a whole, so no part of it
    // gets in.
    QGuiApplication::clipboard()->setText(QStringLiteral("x…"));
    Choose(*dialog, 0, "貼り付け(&P)");
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"ab", "c"}));
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("このファイルの形式では保存できない文字が含まれています: U+2026 (…)"));
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("注意"));
    // The edit dialog stays open on OK with such a text and says why.
    QString notice;
    bool stillOpen = false;
    // Runs while DoubleClickRow waits for the edit dialog. Whether it is still open has to be
    // noted in here, as it is closed by the time the call returns.
    const auto poll = WhenModalDialogShows([&](QDialog* edit) {
        auto* box = edit->findChild<QPlainTextEdit*>("currentEdit");
        box->setPlainText(QStringLiteral("“q”"));
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        stillOpen = edit->isVisible();
        // U+00E9 lies below U+00FF, so this OK is accepted and ends the edit dialog.
        box->setPlainText(QStringLiteral("caf\u00e9"));
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(*dialog, 1);
    EXPECT_TRUE(poll->answered);
    poll->stopped = true;
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(reporter_.messages.size(), 2);
    // Names both quotation marks in the order of the text and leaves out the 'q', which can be
    // stored.
    EXPECT_EQ(reporter_.messages[1].text,
              QStringLiteral("このファイルの形式では保存できない文字が含まれています: "
                             "U+201C (“)、U+201D (”)"));
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"ab", QStringLiteral("caf\u00e9")}));
    // Save has somewhere to put the work.
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(reporter_.messages.size(), 2);
    QByteArray expected = kTaggedRunFile;
    // Takes off the last entry's "c" and its zero byte. The tags and the eight bytes before the
    // text are expected back unchanged.
    expected.chop(2);
    // Four characters of two bytes each, low byte first. The length 8 is given because the zero
    // bytes would otherwise end the string after the 'c'.
    expected += QByteArray("c\0a\0f\0\xe9\0", 8);
    EXPECT_EQ(ReadFile(kData), expected);
}

TEST_F(SelectTextDlgTest, RevertWithoutAnOriginalFileEmptiesTheText) {
    WritePair({"c1"}, std::nullopt);
    auto dialog = OpenShown();
    Choose(*dialog, 0, "原文に戻す(&R)");
    // Without an original file the original text is the empty one, so reverting empties the entry
    // and counts as a change.
    EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{""}));
    EXPECT_EQ(dialog->windowTitle(), kTitle + "*");
}

TEST_F(SelectTextDlgTest, APastedTextIsHeldToTheEditLimit) {
    WritePair({"c1"}, std::nullopt);
    auto dialog = OpenShown();
    QGuiApplication::clipboard()->setText(QString(1500, 'p'));
    Choose(*dialog, 0, "貼り付け(&P)");
    // The first 1023 characters stay and the other 477 are dropped; the paste is cut, not refused.
    EXPECT_EQ(Cell(*dialog, 0, kCurrentColumn), QString(1023, 'p'));
}

TEST_F(SelectTextDlgTest, MenuCommandsWithoutASelectedRowDoNothing) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenShown();
    QGuiApplication::clipboard()->setText("clip");
    for (const char* item : {"コピー(&C)", "貼り付け(&P)", "原文に戻す(&R)"}) {
        // Repeated for each command, since the right click or the command before it may have
        // selected a row.
        List(*dialog)->clearSelection();
        RightClick(*dialog, [item](QMenu* menu) {
            // A greyed command passes as well as one that finds no row: trigger() does nothing on
            // a disabled action.
            if (QAction* action = MenuAction(menu, QString::fromUtf8(item))) {
                action->trigger();
            }
        });
        EXPECT_EQ(Column(*dialog, kCurrentColumn), (QStringList{"c1"})) << item;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip") << item;
    }
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

// --- Save and Cancel -------------------------------------------------------------------

TEST_F(SelectTextDlgTest, SaveAfterChangesKeepsABackupAndRewritesTheDataFile) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    // Read before the change, as the backup must equal the old file byte for byte.
    const QByteArray before = ReadFile(kData);
    auto dialog = OpenShown();
    QGuiApplication::clipboard()->setText("new");
    Choose(*dialog, 1, "貼り付け(&P)");
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Save ends with 0, the same value exec() gives for a dialog that could not open, so the
    // result does not tell a caller whether anything was saved.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(ReadFile(QString::fromLatin1(kData) + ".bak"), before);
    EXPECT_EQ(ReadFile(kData), SixByteKeyFile({"c1", "new"}));
    EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled"));
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(SelectTextDlgTest, SaveWithoutChangesTouchesNoFile) {
    WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
    const QByteArray before = ReadFile(kData);
    auto dialog = OpenShown();
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ReadFile(kData), before);
    // An unchanged save must not replace an earlier backup with a copy of the present file, so it
    // makes none.
    EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".bak"));
    EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled"));
}

TEST_F(SelectTextDlgTest, ASaveThatCannotWriteSaysWhereTheChangesWent) {
    const QString canceled = QString::fromLatin1(kData) + ".canceled";
    const struct {
        bool canceledWritable;
        QString message;
    } cases[] = {
        {true, QStringLiteral("保存に失敗しました\n変更内容は 0001-0002_3_4.dat.canceled "
                              "に書き出しました")},
        {false, QStringLiteral("保存に失敗しました\n変更内容を 0001-0002_3_4.dat.canceled "
                               "に書き出すこともできませんでした")},
    };
    for (const auto& c : cases) {
        // The pass before leaves a folder in the data file's place and a canceled file. rmdir()
        // clears the folders and remove() the file, or WritePair could not write again.
        QDir().rmdir(kData);
        QDir().rmdir(canceled);
        QFile::remove(canceled);
        WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
        reporter_.messages.clear();
        auto dialog = OpenShown();
        QGuiApplication::clipboard()->setText("new");
        Choose(*dialog, 0, "貼り付け(&P)");
        // A folder in the data file's place cannot be written over.
        ASSERT_TRUE(QFile::remove(kData));
        ASSERT_TRUE(QDir().mkdir(kData));
        if (!c.canceledWritable) {
            ASSERT_TRUE(QDir().mkdir(canceled));
        }
        QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
        // The dialog closes even though the save failed, which is why the message must say where
        // the changes are.
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_EQ(reporter_.messages.size(), 1);
        EXPECT_EQ(reporter_.messages[0].text, c.message);
        EXPECT_EQ(reporter_.messages[0].caption, QString());
        EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::None);
        if (c.canceledWritable) {
            // The canceled file holds the complete list in the data file's format, not just the
            // changed entry.
            EXPECT_EQ(ReadFile(canceled), SixByteKeyFile({"new", "c2"}));
        }
        // The placement is stored on this way out as well.
        EXPECT_EQ(TheEditorState().SelectDialogPlacement.length, 44u);
    }
}

TEST_F(SelectTextDlgTest, EveryWayOutButSaveWritesTheCanceledFileAfterChanges) {
    // The button, Escape in the list and closing the window reach the dialog by different routes
    // but must end in the same files.
    const std::function<void(CSelectTextDlg&)> ways[] = {
        [](CSelectTextDlg& d) { QTest::mouseClick(Button(d, "cancelButton"), Qt::LeftButton); },
        [](CSelectTextDlg& d) { QTest::keyClick(List(d), Qt::Key_Escape); },
        [](CSelectTextDlg& d) { d.close(); },
    };
    const QString canceled = QString::fromLatin1(kData) + ".canceled";
    for (const auto& leave : ways) {
        // A canceled file from the pass before would let this one pass without writing anything.
        QFile::remove(canceled);
        WritePair({"c1", "c2"}, QStringList{"o1", "o2"});
        const QByteArray before = ReadFile(kData);
        auto dialog = OpenShown();
        Choose(*dialog, 1, "原文に戻す(&R)");
        leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ReadFile(canceled), SixByteKeyFile({"c1", "o2"}));
        EXPECT_EQ(ReadFile(kData), before);
        EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".bak"));
        EXPECT_TRUE(reporter_.messages.isEmpty());
    }
}

TEST_F(SelectTextDlgTest, CancelWithoutChangesWritesNothing) {
    WritePair({"c1"}, QStringList{"o1"});
    auto dialog = OpenShown();
    dialog->reject();
    EXPECT_FALSE(Exists(QString::fromLatin1(kData) + ".canceled"));
}

TEST_F(SelectTextDlgTest, ACanceledFileThatCannotBeWrittenIsReported) {
    WritePair({"c1"}, QStringList{"o1"});
    const QString canceled = QString::fromLatin1(kData) + ".canceled";
    // A folder under that name makes the write fail, as in the failing save above.
    ASSERT_TRUE(QDir().mkdir(canceled));
    auto dialog = OpenShown();
    Choose(*dialog, 0, "原文に戻す(&R)");
    dialog->reject();
    // The failure is reported, but does not hold the dialog open.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(reporter_.Texts(),
              QStringList{"変更内容を 0001-0002_3_4.dat.canceled に書き出せませんでした"});
}

// --- What the dialog keeps for the next opening ------------------------------------------

// "Current" stretches to the dialog's width: the widths of the columns before
// it come back, and it takes the rest again.
TEST_F(SelectTextDlgTest, ColumnWidthsComeBackAtTheNextOpening) {
    WritePair({"c1"}, QStringList{"o1"});
    int closingCurrent = 0;
    {
        auto dialog = OpenShown();
        QHeaderView* header = List(*dialog)->horizontalHeader();
        header->resizeSection(1, 55);
        header->resizeSection(2, 120);
        // Read before closing: this width is not set by the test but follows from the window's
        // size, so the stored value can be compared with it alone.
        closingCurrent = header->sectionSize(3);
        dialog->reject();
    }
    EXPECT_EQ(TheEditorState().SelectColumnWidths,
              (std::array<int32_t, 4>{0, 55, 120, closingCurrent}));
    TheEditorState().SelectColumnWidths[0] = 77;  // a stored width of column 0 is not used
    auto dialog = OpenShown();
    const QHeaderView* header = List(*dialog)->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 0);
    EXPECT_EQ(header->sectionSize(1), 55);
    EXPECT_EQ(header->sectionSize(2), 120);
    // The last column takes the remaining width again, whatever number was stored for it.
    EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3),
              List(*dialog)->viewport()->width());
}

TEST_F(SelectTextDlgTest, TheKeywordListKeepsTheTwentyMostRecentKeywords) {
    WritePair({"c1"}, std::nullopt);
    auto dialog = OpenShown();
    for (int i = 0; i < 25; ++i) {
        SearchByEnter(*dialog, QStringLiteral("k%1").arg(i));
    }
    // While open the list holds all 25 keywords and the empty entry. The limit of twenty is
    // applied to what is stored at closing.
    EXPECT_EQ(Combo(*dialog)->count(), 26);
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    QStringList expected;
    // From k24 down to k5 makes 20, latest first; k0 to k4 are dropped.
    for (int i = 24; i >= 5; --i) {
        expected.append(QStringLiteral("k%1").arg(i));
    }
    EXPECT_EQ(TheEditorState().SearchHistory, expected);
}

TEST_F(SelectTextDlgTest, ThePlacementComesBackAtTheNextOpening) {
    WritePair({"c1"}, std::nullopt);
    {
        auto dialog = OpenShown();
        dialog->setGeometry(30, 40, 500, 350);
        // Lets the move and resize take effect before the dialog closes and stores them.
        QApplication::processEvents();
        dialog->reject();
    }
    const WindowPlacement stored = TheEditorState().SelectDialogPlacement;
    EXPECT_EQ(stored.length, 44u);
    EXPECT_EQ(stored.showCmd, 1u);
    EXPECT_EQ(stored.normalLeft, 30);
    EXPECT_EQ(stored.normalTop, 40);
    // Left plus width, 30 + 500, and below it top plus height, 40 + 350. QRect::right() would give
    // 529, one less, so the edges must not be taken from it.
    EXPECT_EQ(stored.normalRight, 530);
    EXPECT_EQ(stored.normalBottom, 390);
    auto dialog = OpenShown();
    // The same rectangle comes back, so neither storing nor restoring shifts the window by its
    // frame.
    EXPECT_EQ(dialog->geometry(), QRect(30, 40, 500, 350));
}

TEST_F(SelectTextDlgTest, WithoutAStoredPlacementTheTemplateSizeIsUsed) {
    WritePair({"c1"}, std::nullopt);
    auto first = OpenShown();
    const QSize templateSize = first->size();
    first->reject();
    // Closing the first dialog stored its placement. A default one stands for none stored, which
    // the second opening has to meet.
    TheEditorState().SelectDialogPlacement = WindowPlacement();
    auto dialog = OpenShown();
    EXPECT_EQ(dialog->size(), templateSize);
    // Keeps the comparison from passing with two windows that are both far too small.
    EXPECT_GT(templateSize.width(), 300);
}

// --- Layout ------------------------------------------------------------------------------

TEST_F(SelectTextDlgTest, ControlsFollowTheWindowsSize) {
    WritePair({"c1"}, std::nullopt);
    auto dialog = OpenShown();
    // A larger and then a smaller window, so the controls have to move both ways.
    for (const QSize size : {QSize(600, 450), QSize(420, 300)}) {
        dialog->resize(size);
        QApplication::processEvents();
        const int w = dialog->width();
        const int h = dialog->height();
        const QRect search = Button(*dialog, "searchButton")->geometry();
        const QRect combo = Combo(*dialog)->geometry();
        const QRect list = List(*dialog)->geometry();
        const QRect cancel = Button(*dialog, "cancelButton")->geometry();
        const QRect save = Button(*dialog, "saveButton")->geometry();
        const QRect status = Status(*dialog)->geometry();
        EXPECT_EQ(search.top(), 4);
        // Edges are computed as position plus size, because QRect::right() and bottom() lie one
        // pixel short of it. At a width of 600 the button ends at 596, which leaves a margin of 4.
        EXPECT_EQ(search.x() + search.width(), w - 4);
        EXPECT_EQ(combo.topLeft(), QPoint(4, 4));
        // The row filter stands between the keyword box and "検索".
        const QRect filter = dialog->FilterBox()->geometry();
        EXPECT_EQ(combo.x() + combo.width(), filter.x() - 4);
        EXPECT_EQ(filter.x() + filter.width(), search.x() - 4);
        EXPECT_EQ(filter.y(), 4);
        EXPECT_EQ(list.topLeft(), QPoint(4, search.y() + search.height() + 4));
        EXPECT_EQ(list.x() + list.width(), w - 4);
        // The strip below the list has a fixed height of 30. In a window 450 high the list ends at
        // 420 and the buttons at 446.
        EXPECT_EQ(list.y() + list.height(), h - 30);
        EXPECT_EQ(cancel.x() + cancel.width(), w - 4);
        EXPECT_EQ(cancel.y() + cancel.height(), h - 4);
        EXPECT_EQ(save.size(), cancel.size());
        // Save stands to the left of Cancel with the usual gap of 4, and both are of one size, so
        // the row is laid out from the right edge.
        EXPECT_EQ(save.x() + save.width(), cancel.x() - 4);
        EXPECT_EQ(save.y(), cancel.y());
        EXPECT_EQ(status.x(), 4);
        EXPECT_EQ(status.y(), cancel.y());
        EXPECT_EQ(status.height(), cancel.height());
    }
}

TEST_F(SelectTextDlgTest, TheWindowCannotGetSmallerThanItsMinimum) {
    WritePair({"c1"}, std::nullopt);
    auto dialog = OpenShown();
    const QWidget* save = Button(*dialog, "saveButton");
    // The width holds the status line, two buttons and four gaps of 4: at both edges and between
    // the three. It is worked out from the real controls, so it does not depend on the font.
    const QSize minimum(Status(*dialog)->width() + 2 * save->width() + 16, 2 * save->height() + 16);
    EXPECT_EQ(dialog->minimumSize(), minimum);
    // Far below the minimum, so the size the window ends up with is the limit itself.
    dialog->resize(10, 10);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), minimum);
}

}  // namespace
