// The glossary's checks in the selection dialog: the "No." column's warning
// sign and tooltip follow each edit, 問題あり lists the rows, and a glossary
// that does not read is told once.
#include "Glossary.h"
#include "RowFilter.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

class SelectTextGlossaryTest : public editing_test::WorkFolderTest {
  protected:
    // Entry 2 drops the glossary's translation of its term; entry 1 uses it.
    void WriteEdition() {
        // The glossary pairs "Sword" with "剣". Entry 1 contains it, entry 2 says "刀" for the same
        // term, and entry 3 has no term and equals its original.
        WritePair({"剣を取れ。", "刀を取れ。", "c"},
                  QStringList{"Take the Sword.", "Draw the Sword.", "c"});
    }
    static void WriteGlossary() {
        Glossary glossary;
        glossary.Put({"Sword", {"剣"}, QString(), TermStatus::Preferred});
        QString error;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(SaveGlossary(QStringLiteral("."), glossary, &error)) << error.toStdString();
    }
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Replaces the text of the shown row `row` through the clipboard and Ctrl+V. The window must
    // be active and the list focused, or the key sequence would not reach the list. Whatever the
    // clipboard held before is lost.
    static void PasteInto(QDialog& d, int row, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        List(d)->selectRow(row);
        QTest::keySequence(List(d), QKeySequence(QStringLiteral("Ctrl+V")));
        QApplication::processEvents();
    }
    static QVariant NumberData(QDialog& d, int row, int role) {
        const QAbstractItemModel* model = List(d)->model();
        // Column 1 is the "No." column, which carries the sign and the tooltip.
        return model->data(model->index(row, 1), role);
    }
    static bool Marked(QDialog& d, int row) {
        return !NumberData(d, row, Qt::DecorationRole).isNull();
    }
};

TEST_F(SelectTextGlossaryTest, TheTermMarkFollowsEachEdit) {
    WriteEdition();
    WriteGlossary();
    auto dialog = OpenActive();
    EXPECT_FALSE(Marked(*dialog, 0));
    EXPECT_TRUE(Marked(*dialog, 1));
    // The tooltip has one line for the change and one for the check. Entry 2 differs from its
    // original and also misses the term, so both appear.
    EXPECT_EQ(NumberData(*dialog, 1, Qt::ToolTipRole).toString(),
              QStringLiteral("変更済み\n") + CheckKindText(CheckKind::Term));
    // The enum value serves as the combo box index, so the order of the filter choices has to
    // match the order of RowFilter.
    dialog->FilterBox()->setCurrentIndex(static_cast<int>(RowFilter::Problems));
    EXPECT_EQ(Numbers(*dialog), QStringList{"2"});
    // Rows are counted as shown: under the problem filter entry 2 is row 0, so the full list has
    // to be back before row 1 means entry 2 again.
    dialog->FilterBox()->setCurrentIndex(static_cast<int>(RowFilter::All));

    // The new text contains "剣" but still differs from the original, so the sign goes although the
    // entry stays changed: a change alone carries none.
    PasteInto(*dialog, 1, QStringLiteral("剣を取れ！"));
    EXPECT_FALSE(Marked(*dialog, 1));
    // The opposite direction: entry 1 loses "剣" and gains the sign without the dialog being
    // reopened.
    PasteInto(*dialog, 0, QStringLiteral("刀だ。"));
    EXPECT_TRUE(Marked(*dialog, 0));
    EXPECT_TRUE(reporter_.messages.isEmpty());
    dialog->reject();
}

TEST_F(SelectTextGlossaryTest, AGlossaryThatDoesNotReadIsToldOnce) {
    WriteEdition();
    // Both elements are left open, so this is not well-formed XML and the glossary cannot be read.
    WriteFile(QString::fromLatin1(kGlossaryFileName), "<martif>\n<text>");
    auto dialog = OpenActive();
    // Stops the test here if nothing was reported, since the next check reads the first message.
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.startsWith(QStringLiteral("用語集を読めません")))
        << reporter_.messages[0].text.toStdString();
    // The same entry is marked when the glossary reads; without its terms there is nothing to
    // check the text against, and the dialog still opens.
    EXPECT_FALSE(Marked(*dialog, 1));
    dialog->reject();
}

}  // namespace
