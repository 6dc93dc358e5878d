/*
 * Drives CEditTextDlg through its own widgets and checks what it leaves in the caller's
 * EditTextRequest and in the editor state shared by the program. A test fills a request, builds
 * the dialog on it, works the boxes and buttons, then reads the request, the dialog result and
 * ReplaceAllSameOriginal. The dialog writes back into the request it was given, so the request has
 * to outlive it. Where modal behaviour matters the dialog runs under exec(), with the steps
 * registered beforehand because exec() blocks; elsewhere show() is enough.
 */
#include "EditTextDlg.h"
#include "DialogTestSupport.h"
#include "EditorState.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Stands in the original box when HasOriginalFile is false, whether or not OriginalText is empty.
const QString kNoOriginal = QStringLiteral("原文ファイルが作成されていません");

// Resets the global state on both sides of a test, so a remembered tick reaches neither the next
// test here nor one of another fixture in the same process.
class EditTextDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { TheEditorState() = EditorState(); }
    void TearDown() override { TheEditorState() = EditorState(); }

    // The object names are what ties these lookups to the dialog: findChild gives null for an
    // unknown name, and callers use the pointer at once.
    static QPlainTextEdit* CurrentBox(QDialog& d) {
        return d.findChild<QPlainTextEdit*>("currentEdit");
    }
    static QPlainTextEdit* OriginalBox(QDialog& d) {
        return d.findChild<QPlainTextEdit*>("originalEdit");
    }
    static QCheckBox* ReplaceAll(QDialog& d) { return d.findChild<QCheckBox*>("replaceAllCheck"); }
    static QPushButton* Button(QDialog& d, const char* name) {
        return d.findChild<QPushButton*>(name);
    }
    // Types at the end of the current text, as the user would (key clicks
    // carry Latin letters only; other text goes in as typed input).
    static void TypeAtEnd(QDialog& d, const QString& text) {
        QPlainTextEdit* box = CurrentBox(d);
        // The text opens selected, so typing without this move would replace it instead of adding
        // to it.
        box->moveCursor(QTextCursor::End);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(box, QString(c));
            } else {
                // Goes in one UTF-16 unit at a time, so this suits characters of a single unit,
                // such as those the tests pass.
                box->insertPlainText(QString(c));
            }
        }
    }
};

// The check box starts unticked whatever the last edit left: a replace-all
// never carries over to a text the user did not mean it for.
TEST_F(EditTextDlgTest, OpensWithTheRowsTextsTheTitleAndAnUntickedCheckBox) {
    // The enabled state follows hasFile and not the wording: an empty original with a file leaves
    // the check box usable, the same empty original without one greys it.
    const struct {
        QString original;
        bool hasFile;
        bool remembered;
        QString shownOriginal;
        bool enabled;
    } cases[] = {
        {"Sword", true, false, "Sword", true},
        {"Sword", true, true, "Sword", true},
        {"", false, false, kNoOriginal, false},
        {"", false, true, kNoOriginal, false},  // greyed, but showing the remembered state
        // An entry whose original wording is empty has an original file all the same.
        {"", true, false, "", true},
        {"", true, true, "", true},
    };
    for (const auto& c : cases) {
        // Has to be set before the dialog is built, since the check box is read straight after
        // construction, with no show() between.
        TheEditorState().ReplaceAllSameOriginal = c.remembered;
        EditTextRequest request{"12", c.original, "剣"};
        request.HasOriginalFile = c.hasFile;
        CEditTextDlg dialog(request);
        ASSERT_NE(ReplaceAll(dialog), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("テキストを編集 No.12"));
        EXPECT_EQ(OriginalBox(dialog)->toPlainText(), c.shownOriginal);
        EXPECT_TRUE(OriginalBox(dialog)->isReadOnly());
        EXPECT_EQ(CurrentBox(dialog)->toPlainText(), QStringLiteral("剣"));
        EXPECT_EQ(ReplaceAll(dialog)->isEnabled(), c.enabled) << c.original.toStdString();
        EXPECT_FALSE(ReplaceAll(dialog)->isChecked()) << c.original.toStdString() << c.remembered;
        EXPECT_EQ(ReplaceAll(dialog)->text(), QStringLiteral("同じ原文を探して一括置換"));
    }
}

TEST_F(EditTextDlgTest, OkHandsBackTheEditedTextAndTheCheckBox) {
    EditTextRequest request{"3", "Sword", "剣"};
    CEditTextDlg dialog(request);
    dialog.show();
    TypeAtEnd(dialog, "だ");
    // The tick is only the widget's state until OK; the last check below shows OK carrying it into
    // the editor state.
    ReplaceAll(dialog)->setChecked(true);
    QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(request.CurrentText, QStringLiteral("剣だ"));
    EXPECT_EQ(request.OriginalText, QStringLiteral("Sword"));
    EXPECT_TRUE(TheEditorState().ReplaceAllSameOriginal);
}

TEST_F(EditTextDlgTest, OkWithTheCheckBoxGreyedNeverReplacesAll) {
    // The true round is the telling one: OK has to write false over a remembered true, not merely
    // leave the state alone.
    for (const bool remembered : {false, true}) {
        TheEditorState().ReplaceAllSameOriginal = remembered;
        EditTextRequest request{"3", "", "x"};
        request.HasOriginalFile = false;
        CEditTextDlg dialog(request);
        dialog.show();
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_FALSE(TheEditorState().ReplaceAllSameOriginal) << remembered;
    }
}

TEST_F(EditTextDlgTest, EveryOtherWayOutChangesNothing) {
    // The button, Escape pressed inside the text box, and closing the window have to end alike,
    // each with the same single question about discarding the text.
    const std::function<void(CEditTextDlg&)> ways[] = {
        [](CEditTextDlg& d) { QTest::mouseClick(Button(d, "cancelButton"), Qt::LeftButton); },
        [](CEditTextDlg& d) { QTest::keyClick(CurrentBox(d), Qt::Key_Escape); },
        [](CEditTextDlg& d) { d.close(); },
    };
    for (const auto& leave : ways) {
        TheEditorState().ReplaceAllSameOriginal = false;
        EditTextRequest request{"3", "Sword", "剣"};
        RecordingReporter reporter;
        reporter.answers = {true};  // the typed text may go
        CEditTextDlg dialog(request, nullptr, &reporter);
        dialog.show();
        // Makes the text differ from the request's, which gives the dialog something to ask about.
        TypeAtEnd(dialog, "zzz");
        ReplaceAll(dialog)->setChecked(true);
        leave(dialog);
        EXPECT_EQ(reporter.Texts(), QStringList{"編集中のテキストを破棄しますか？"});
        // A QDialog's result is 0 from the start, so this alone would not show that the dialog
        // ended; the visibility check after it does.
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(request.CurrentText, QStringLiteral("剣"));
        EXPECT_FALSE(TheEditorState().ReplaceAllSameOriginal);
    }
}

TEST_F(EditTextDlgTest, EnterInTheTextBoxIsOkAndNoLineBreak) {
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both codes
    // need handling.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        EditTextRequest request{"3", "Sword", "ab"};
        CEditTextDlg dialog(request);
        WhenModalDialogShows([key](QDialog* d) {
            // The text box has the focus when the dialog opens.
            QWidget* focus = d->focusWidget();
            EXPECT_EQ(focus, CurrentBox(*d));
            // The text opens selected: End keeps it and puts the caret after it.
            QTest::keyClick(focus, Qt::Key_End);
            QTest::keyClicks(focus, "c");
            QTest::keyClick(focus, key);
            if (d->isVisible()) {
                // Ends exec() with a value other than 1, so a failure shows up as a failed check
                // instead of a test that hangs.
                d->done(-1);  // Enter did not end it
            }
        });
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_EQ(request.CurrentText, QStringLiteral("abc"));
    }
}

TEST_F(EditTextDlgTest, TextsComeBackCutAfter1023Units) {
    const QString pair = QStringLiteral("\U0001F600");  // two units
    // The limit counts UTF-16 units. With 1022 letters before the emoji, unit 1023 would be its
    // first half, so 1022 units come back; with 1021 letters the pair fills units 1022 and 1023
    // and only the "b" is lost. CR LF follows the same arithmetic.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QString(1023, 'a'), QString(1023, 'a')},
        {QString(1024, 'a'), QString(1023, 'a')},
        {QString(1500, u'字'), QString(1023, u'字')},
        // The cut would split a pair: the half goes too.
        {QString(1022, 'a') + pair + "b", QString(1022, 'a')},
        {QString(1021, 'a') + pair + "b", QString(1021, 'a') + pair},
        // The cut would part CR from its LF: the pair goes whole.
        {QString(1022, 'a') + "\r\nb", QString(1022, 'a')},
        {QString(1021, 'a') + "\r\nb", QString(1021, 'a') + "\r\n"},
        // A CR alone at the cut stays: no pair is parted.
        {QString(1022, 'a') + "\rb", QString(1022, 'a') + "\r"},
    };
    for (const auto& c : cases) {
        EditTextRequest request{"1", "o", c.text};
        CEditTextDlg dialog(request);
        dialog.show();
        // Nothing is typed first, so the limit holds for a text that was already too long when it
        // came in.
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        // Prints the length, as the texts themselves run to over a thousand characters.
        EXPECT_EQ(request.CurrentText, c.expected) << c.text.size();
    }
}

TEST_F(EditTextDlgTest, AnUntouchedTextComesBackExactly) {
    // QPlainTextEdit does not give these back by itself: its toPlainText() turns every kind of
    // break into LF and a no-break space into a plain space. The dialog has to restore what the
    // box loses.
    const QString texts[] = {
        "",
        "a\r\nb",
        "a\rb\nc\r\n",
        QStringLiteral("no\u00a0break\u2028line\u2029para"),
        "\ttab  spaces  ",
    };
    for (const QString& text : texts) {
        EditTextRequest request{"1", "o", text};
        CEditTextDlg dialog(request);
        dialog.show();
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(request.CurrentText, text) << text.toStdString();
    }
}

TEST_F(EditTextDlgTest, AnEditedTextKeepsTheLineBreaksItCameWith) {
    // One typed letter rules out simply returning the incoming text, so the breaks and the
    // no-break space must survive a real edit.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"a\r\nb", "a\r\nbz"},
        {"a\nb", "a\nbz"},
        {"a\rb", "a\rbz"},
        {QStringLiteral("a\u00a0b"), QStringLiteral("a\u00a0bz")},
    };
    for (const auto& c : cases) {
        EditTextRequest request{"1", "o", c.text};
        CEditTextDlg dialog(request);
        dialog.show();
        TypeAtEnd(dialog, "z");
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(request.CurrentText, c.expected) << c.text.toStdString();
    }
}

// Neither text has a break: a pasted one takes the file's common form, or CR LF.
TEST_F(EditTextDlgTest, ALineBreakPastedIntoTextsWithoutOneFollowsTheFile) {
    const struct {
        QString fileBreak;
        QString expected;
    } cases[] = {{"", "abc\r\nd"}, {"\n", "abc\nd"}, {"\r\n", "abc\r\nd"}};
    for (const auto& c : cases) {
        // Neither "o" nor "ab" holds a break, which leaves the choice to the last field.
        EditTextRequest request{"1", "o", "ab", Empty, c.fileBreak};
        CEditTextDlg dialog(request);
        dialog.show();
        CurrentBox(dialog)->moveCursor(QTextCursor::End);
        // The inserted break is CR LF in all cases, yet with a file break of LF the result is
        // "abc\nd": the form it was pasted in does not count.
        CurrentBox(dialog)->insertPlainText("c\r\nd");
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(request.CurrentText, c.expected) << c.fileBreak.size();
    }
}

// Breaks the user did not touch keep their own bytes, whatever their mix.
TEST_F(EditTextDlgTest, UntouchedLineBreaksKeepTheirOwnForm) {
    // U+FDD0 is a mark Qt's text documents use internally, and toPlainText() reports it as a line
    // break too. The third case checks that such a character in the text is not mistaken for one.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"a\r\nb\nc\rd", "a\r\nb\nc\rdz"},
        {QStringLiteral("x\u2029y"), QStringLiteral("x\u2029yz")},
        {QStringLiteral("p\uFDD0q\r\n"), QStringLiteral("p\uFDD0q\r\nz")},
    };
    for (const auto& c : cases) {
        EditTextRequest request{"1", "o", c.text};
        CEditTextDlg dialog(request);
        dialog.show();
        TypeAtEnd(dialog, "z");
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(request.CurrentText, c.expected) << c.text.toStdString();
    }
}

// Enter is OK; with Ctrl or Shift it starts a new line in the form of the
// original's first break, else the text's own, else the file's, else CR LF.
TEST_F(EditTextDlgTest, CtrlOrShiftEnterStartsANewLine) {
    // The last case sets all the sources against each other: the original has LF, the text and the
    // file CR LF, and the new break is LF while the text's own stays CR LF. The keypad cases carry
    // KeypadModifier, as real keypad events do, so it must not hide Shift or Ctrl.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString original;
        QString text;
        QString fileBreak;
        QString expected;
    } cases[] = {
        {Qt::Key_Return, Qt::ShiftModifier, "o", "", "", "a\r\nb"},
        {Qt::Key_Return, Qt::ControlModifier, "o", "", "\n", "a\nb"},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, "o\r\np", "", "\n", "a\r\nb"},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "o", "x\r\ny", "\n",
         "x\r\nya\r\nb"},
        {Qt::Key_Return, Qt::ShiftModifier, "o", "x\ry", "", "x\rya\rb"},
        {Qt::Key_Return, Qt::ControlModifier, "o\np", "x\r\ny", "\r\n", "x\r\nya\nb"},
    };
    for (const auto& c : cases) {
        EditTextRequest request{"1", c.original, c.text, Empty, c.fileBreak};
        CEditTextDlg dialog(request);
        bool stayedOpen = false;
        const auto poll = WhenModalDialogShows([&](QDialog* d) {
            QPlainTextEdit* box = CurrentBox(*d);
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, "a");
            QTest::keyClick(box, c.key, c.modifiers);
            // Taken before the final Return, because exec() would also give 1 if the modified
            // Enter had acted as OK.
            stayedOpen = d->isVisible();
            QTest::keyClicks(box, "b");
            // A plain Return ends the dialog; without it exec() would not come back.
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_TRUE(poll->answered);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(request.CurrentText, c.expected) << c.text.toStdString();
    }
}

// OK with a character the data file cannot store keeps the dialog open and
// says which one; nothing is handed back until the text fits.
TEST_F(EditTextDlgTest, OkRefusesATextTheFileCannotStore) {
    RecordingReporter reporter;
    // The fourth field is the file's layout, which decides what can be stored: under TaggedRun
    // U+2026 is refused, while U+00FF passes further down.
    EditTextRequest request{"1", "Sword", "ab", TaggedRun};
    CEditTextDlg dialog(request, nullptr, &reporter);
    dialog.show();
    TypeAtEnd(dialog, QStringLiteral("…"));
    ReplaceAll(dialog)->setChecked(true);
    QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // A refusal must come before anything is written, so both the text and the ticked replace-all
    // stay out of the caller's reach.
    EXPECT_EQ(request.CurrentText, "ab");
    EXPECT_FALSE(TheEditorState().ReplaceAllSameOriginal);
    // Stops the test here on a wrong count, since the next checks index the first message.
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("このファイルの形式では保存できない文字が含まれています: U+2026 (…)"));
    EXPECT_EQ(reporter.messages[0].caption, QStringLiteral("注意"));
    EXPECT_EQ(reporter.messages[0].icon, MessageIcon::Warning);
    // Enter refuses it the same way.
    QTest::keyClick(CurrentBox(dialog), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(reporter.messages.size(), 2);
    // Replaces the whole text, which removes the refused character; the same open dialog must then
    // accept OK.
    CurrentBox(dialog)->setPlainText(QStringLiteral("ab\u00ff"));
    QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(request.CurrentText, QStringLiteral("ab\u00ff"));
    // Other layouts store every character.
    EditTextRequest wide{"1", "Sword", "ab", WordKeyed};
    CEditTextDlg other(wide, nullptr, &reporter);
    other.show();
    TypeAtEnd(other, QStringLiteral("…"));
    QTest::mouseClick(Button(other, "okButton"), Qt::LeftButton);
    EXPECT_EQ(wide.CurrentText, QStringLiteral("ab…"));
}

}  // namespace
