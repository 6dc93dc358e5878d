// The edit dialog's list of the translation memory's suggestions: shown under
// the text boxes, taken with Alt+1..Alt+5 or a double click; and the main
// dialog's TMX Export... button.
#include "DialogTestSupport.h"
#include "EditSuggestions.h"
#include "EditTextDlg.h"
#include "Editions.h"
#include "MainDlg.h"
#include "MemoryService.h"
#include "ScopedCurrentDirectory.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "Tmx.h"
#include "WorkFolderFixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace editing_test;

// Finds the list by its object name on a plain QDialog, so it also serves the edit dialogs that
// the modal polls hand over. findChild gives null when there is no such child, which the first
// test asserts against.
QListWidget* SuggestionList(QDialog& d) {
    return d.findChild<QListWidget*>("suggestionList");
}
QPlainTextEdit* CurrentBox(QDialog& d) {
    return d.findChild<QPlainTextEdit*>("currentEdit");
}
// Alt+digit in the edit box of the active dialog, as the user presses it
// (shortcuts reach only the active window).
void AltDigit(QDialog& d, int digit) {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    // Qt numbers the digit keys consecutively, so Key_0 + 2 is Key_2; `digit` has to stay within 0
    // to 9.
    QTest::keyClick(CurrentBox(d), static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::AltModifier);
}
// Texts in row order, so one comparison checks the wording, the order and the number of rows
// together.
QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines.append(list->item(i)->text());
    }
    return lines;
}

// The second text breaks with CR LF: the list must show that as a single ↵, while the edit box
// gives it back as a bare \n.
const QList<ShownSuggestion> kTwo = {{100, "火の薬", "Ashen Crown 0001-0002_3_4.dat:4"},
                                     {92, "一行目\r\n二行目", "old.tmx"}};

// Adds nothing to ProgramFolderTest but the suite's name; `reporter_` and `chooser_`, used below,
// are inherited.
class SuggestionListTest : public ProgramFolderTest {};

TEST_F(SuggestionListTest, ListsUnderTheBoxesAndAltKeysTakeASuggestion) {
    // OK writes the taken text back into this request, which the last check reads, so it is
    // declared before the dialog and outlives it.
    EditTextRequest request{"3", "Ember Potion", "x"};
    CEditTextDlg dialog(request, SixByteKey);
    dialog.SetSuggestions(kTwo);
    dialog.show();
    QListWidget* list = SuggestionList(dialog);
    ASSERT_NE(list, nullptr);
    // Each row is the digit to press with Alt, the score, the text on one line and the origin in
    // brackets.
    EXPECT_EQ(Lines(list), QStringList({"1  100  火の薬  (Ashen Crown 0001-0002_3_4.dat:4)",
                                        "2  92  一行目↵二行目  (old.tmx)"}));
    // Under the current text and the problem line, above the buttons.
    const QWidget* problems = dialog.findChild<QWidget*>("problemLabel");
    ASSERT_NE(problems, nullptr);
    // y() and geometry() are relative to the parent widget, so these comparisons hold only while
    // the label, the list and the button share one parent. They are made after show(), when the
    // layout has placed them.
    EXPECT_GT(list->y(), problems->geometry().bottom());
    EXPECT_LT(list->geometry().bottom(), dialog.findChild<QPushButton*>("okButton")->y());

    AltDigit(dialog, 2);
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("一行目\n二行目"));
    AltDigit(dialog, 1);
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("火の薬"));
    AltDigit(dialog, 3);  // no third
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("火の薬"));
    // One undo steps back from the first suggestion to the second, so taking a suggestion must be
    // a single undoable edit and Alt+3 must leave no step of its own. QPlainTextEdit::setPlainText
    // would clear the undo history and fail here.
    QTest::keyClick(CurrentBox(dialog), Qt::Key_Z, Qt::ControlModifier);  // the box's undo
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("一行目\n二行目"));

    // visualItemRect is in viewport coordinates, so the double click goes to the viewport and not
    // to the list widget itself.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("一行目\n二行目"));
    // Puts the first suggestion back in the box, so that the request must hold 火の薬 after OK;
    // result 1 is QDialog::Accepted.
    AltDigit(dialog, 1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(request.CurrentText, QStringLiteral("火の薬"));
}

TEST_F(SuggestionListTest, SaysNoneWhenThereIsNoSuggestion) {
    EditTextRequest request{"3", "", "x"};
    // SetSuggestions is not called here, so the list shows its state for no suggestions.
    CEditTextDlg dialog(request);
    dialog.show();
    EXPECT_EQ(Lines(SuggestionList(dialog)), QStringList({"候補なし"}));
    EXPECT_EQ(dialog.findChild<QLabel*>("suggestionCaption")->text(), QStringLiteral("訳の候補"));
    // The 候補なし line is a real item at row 0, so both a double click on it and Alt+1 could take it
    // for a suggestion; the box must keep "x" after both.
    QTest::mouseDClick(
        SuggestionList(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier,
        SuggestionList(dialog)->visualItemRect(SuggestionList(dialog)->item(0)).center());
    AltDigit(dialog, 1);
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("x"));
}

// From the text selection dialog: the memory built from the editions and the
// memory folder suggests for the edited row, never the row itself.
TEST_F(SuggestionListTest, EditingARowShowsTheMemorysSuggestions) {
    InstallPacker();
    WriteSettingsFile();
    // The row itself is translated too, and must not suggest itself.
    WriteFile("Ashen Crown/0001-0001_0_0.dat", fixture::SixByteKeyFile({"自分の訳", "x"}));
    // Entries of a .dat and its .dat.org pair up by position: 自分の訳 is the translation of "Ember
    // Potion", the very original of the row edited below.
    WriteFile("Ashen Crown/0001-0001_0_0.dat.org", fixture::SixByteKeyFile({"Ember Potion", "y"}));
    WriteFile("Ashen Crown/0002-0001_0_0.dat", fixture::SixByteKeyFile({"炎の薬"}));
    WriteFile("Ashen Crown/0002-0001_0_0.dat.org", fixture::SixByteKeyFile({"Ember Potion"}));
    const QString thirdEdition = EditionNames()[2];
    // "Ember Potions" is one letter longer than the edited row's original, 12 characters of 13 in
    // common, which gives the near match expected below with 92 instead of 100.
    WriteFile(thirdEdition + "/0001-0001_0_0.dat", fixture::SixByteKeyFile({"火の薬たち"}));
    WriteFile(thirdEdition + "/0001-0001_0_0.dat.org", fixture::SixByteKeyFile({"Ember Potions"}));
    ASSERT_TRUE(QDir(Root()).mkpath("memory"));
    WriteFile("memory/team.tmx", WriteTmx({{"Ember Potion", "残り火の薬", ""}}, "en", "ja"));
    // Comes after all the files are written, and the builds are waited for before the dialog
    // opens, because the expected rows depend on the finished memory.
    RebuildEditorMemory(Root());
    TheMemoryService().WaitForBuilds();

    // The dialog is given a bare file name, so the edition's folder has to be current when it
    // opens the file.
    ScopedCurrentDirectory inWorkFolder(QStringLiteral("Ashen Crown"));
    CSelectTextDlg selection(QStringLiteral("0001-0001_0_0.dat"), &reporter_);
    ASSERT_TRUE(selection.IsOpen());
    selection.show();
    QStringList shown;
    // Set up before the double click, which returns only when the modal edit dialog has closed.
    // The lambda runs while that dialog is open, copies its rows out for the checks below and
    // presses OK to end it.
    const auto poll = WhenModalDialogShows([&](QDialog* edit) {
        shown = Lines(SuggestionList(*edit));
        AltDigit(*edit, 1);
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(selection, 0);
    EXPECT_TRUE(poll->answered);
    poll->stopped = true;
    // Both exact matches come before the near one, and the edition's own file before team.tmx.
    // 自分の訳 is absent although its original matches exactly. The number after the colon is the
    // entry's place counted from 1.
    EXPECT_EQ(shown,
              QStringList({"1  100  炎の薬  (Ashen Crown 0002-0001_0_0.dat:1)",
                           "2  100  残り火の薬  (team.tmx)",
                           "3  92  火の薬たち  (" + thirdEdition + " 0001-0001_0_0.dat:1)"}));
    EXPECT_EQ(Cell(selection, 0, kCurrentColumn), QStringLiteral("炎の薬"));
    selection.reject();
}

// The selection list marks a translation that disagrees with another of the
// edition and names one other place, in the open file (as edited) or in the
// edition's other files (as the memory holds them).
TEST_F(SuggestionListTest, SelectionMarksTranslationsThatDisagree) {
    InstallPacker();
    WriteSettingsFile();
    // Rows 0 and 1 share the original "Potion", but row 1 still holds the original as its text.
    // Row 2 translates "Sword" as 剣, where the edition's other file has つるぎ.
    WriteFile("Ashen Crown/0001-0001_0_0.dat", fixture::SixByteKeyFile({"薬", "Potion", "剣"}));
    WriteFile("Ashen Crown/0001-0001_0_0.dat.org",
              fixture::SixByteKeyFile({"Potion", "Potion", "Sword"}));
    WriteFile("Ashen Crown/0002-0001_0_0.dat", fixture::SixByteKeyFile({"つるぎ"}));
    WriteFile("Ashen Crown/0002-0001_0_0.dat.org", fixture::SixByteKeyFile({"Sword"}));
    WriteFile("Frost Gate/0002-0001_0_0.dat", fixture::SixByteKeyFile({"ポーション"}));
    WriteFile("Frost Gate/0002-0001_0_0.dat.org", fixture::SixByteKeyFile({"Potion"}));
    RebuildEditorMemory(Root());
    TheMemoryService().WaitForBuilds();

    ScopedCurrentDirectory inWorkFolder(QStringLiteral("Ashen Crown"));
    CSelectTextDlg selection(QStringLiteral("0001-0001_0_0.dat"), &reporter_);
    ASSERT_TRUE(selection.IsOpen());
    selection.show();
    // Reads the tooltip from the model, so no mouse has to hover; `row` counts from 0, while the
    // "No." in the tips counts from 1.
    const auto tip = [&](int row) {
        return List(selection)->model()->index(row, 1).data(Qt::ToolTipRole).toString();
    };
    const QString kind = QStringLiteral("同じ原文に別の訳があります");
    // Another edition's "Potion" is no disagreement; the other file's "Sword" is.
    EXPECT_FALSE(tip(0).contains(kind)) << tip(0).toStdString();
    EXPECT_TRUE(tip(2).contains(kind + " (0002-0001_0_0.dat No.1)")) << tip(2).toStdString();

    // Gives row 1 a real translation that differs from row 0's 薬. Nothing is saved, so the marks
    // checked next can come only from the texts as edited.
    const auto poll = WhenModalDialogShows([&](QDialog* edit) {
        CurrentBox(*edit)->setPlainText(QStringLiteral("水薬"));
        QTest::mouseClick(edit->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    DoubleClickRow(selection, 1);
    EXPECT_TRUE(poll->answered);
    poll->stopped = true;
    // The two rows now name each other: row 0 points to No.2, which is row 1, and row 1 points to
    // No.1.
    EXPECT_TRUE(tip(0).contains(kind + " (0001-0001_0_0.dat No.2)")) << tip(0).toStdString();
    EXPECT_TRUE(tip(1).contains(kind + " (0001-0001_0_0.dat No.1)")) << tip(1).toStdString();
    EXPECT_FALSE(List(selection)->model()->index(0, 1).data(Qt::DecorationRole).isNull());
    selection.reject();
}

TEST_F(SuggestionListTest, TmxExportWritesTheEditionsTranslatedPairs) {
    InstallPacker();
    WriteSettingsFile();
    // The second entry's text equals its original "y", so it counts as untranslated and the export
    // must hold one pair, not two.
    WriteFile("Ashen Crown/0001-0001_0_0.dat", fixture::SixByteKeyFile({"炎の薬", "y"}));
    WriteFile("Ashen Crown/0001-0001_0_0.dat.org", fixture::SixByteKeyFile({"Ember Potion", "y"}));
    CMainDlg dialog(&reporter_, &chooser_);
    auto* button = dialog.findChild<QPushButton*>("buttonTmxExport");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("TMX Export..."));
    EXPECT_EQ(button->x(), dialog.findChild<QPushButton*>("buttonAbout")->x());
    EXPECT_LT(button->y(), dialog.findChild<QPushButton*>("buttonAbout")->y());
    EXPECT_GT(button->y(), dialog.findChild<QPushButton*>("buttonPoImport")->y());
    // Queued before the click, because the export asks for its path while the click is being
    // handled.
    chooser_.paths.push_back(PathOf("out.tmx"));
    QTest::mouseClick(button, Qt::LeftButton);
    // value(0) gives an empty string when nothing was asked, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(chooser_.askedSuffixes.value(0), QStringLiteral("tmx"));
    const TmxRead read = ReadTmxFile(PathOf("out.tmx"), "en", "ja");
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.units, QList<TmxUnit>({{"Ember Potion", "炎の薬", "0001-0001_0_0.dat:1"}}));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("1 組の訳をTMXファイルに書き出しました。"));
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("TMXエクスポート: 1 組")));
    // Leaves no build running when the fixture is torn down.
    TheMemoryService().WaitForBuilds();
}

}  // namespace
