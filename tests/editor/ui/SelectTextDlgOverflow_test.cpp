// Texts that run out of their text box in the selection dialog: the "No."
// column's warning sign and tooltip follow each edit, 問題あり lists them, and
// a boxes file that does not read is told once.
#include "OverflowBoxes.h"
#include "OverflowCheck.h"
#include "RowFilter.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"
#include "SelectionOverflow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

class SelectTextOverflowTest : public editing_test::WorkFolderTest {
  protected:
    // The box holds 5 characters a line, two lines; entry 2 is 30 px over.
    void WriteThree() { WritePair({"abcde", "abcdefgh", "HP"}, QStringList{"a", "b", "HP"}); }
    std::unique_ptr<CSelectTextDlg> OpenActive() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static void Key(QDialog& d, int row, const char* key) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        List(d)->setFocus();
        List(d)->selectRow(row);
        QTest::keySequence(List(d), QKeySequence(QString::fromLatin1(key)));
        QApplication::processEvents();
    }
    static void PasteInto(QDialog& d, int row, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Key(d, row, "Ctrl+V");
    }
    static QVariant NumberData(QDialog& d, int row, int role) {
        const QAbstractItemModel* model = List(d)->model();
        return model->data(model->index(row, 1), role);
    }
    static QString ToolTip(QDialog& d, int row) {
        return NumberData(d, row, Qt::ToolTipRole).toString();
    }
    // A changed text with no other problem carries no sign but this one.
    static bool Marked(QDialog& d, int row) {
        return !NumberData(d, row, Qt::DecorationRole).isNull();
    }
};

TEST_F(SelectTextOverflowTest, TheMarkFollowsEachEdit) {
    fixture::WriteTestBoxes();
    WriteThree();
    auto dialog = OpenActive();
    const QString over = OverflowProblemText(QStringLiteral("30px 超過"));
    EXPECT_FALSE(Marked(*dialog, 0));
    EXPECT_TRUE(Marked(*dialog, 1));
    EXPECT_EQ(ToolTip(*dialog, 1), QStringLiteral("変更済み\n") + over);
    // 問題あり lists it; the list comes back whole for the edits below.
    dialog->FilterBox()->setCurrentIndex(static_cast<int>(RowFilter::Problems));
    EXPECT_EQ(Numbers(*dialog), QStringList{"2"});
    dialog->FilterBox()->setCurrentIndex(static_cast<int>(RowFilter::All));

    PasteInto(*dialog, 1, QStringLiteral("abc"));  // edited to fit
    EXPECT_FALSE(Marked(*dialog, 1));
    EXPECT_FALSE(ToolTip(*dialog, 1).contains(CheckKindText(CheckKind::Overflow)));

    PasteInto(*dialog, 0, QStringLiteral("abcde fghij klmno"));  // a third line
    EXPECT_TRUE(Marked(*dialog, 0));
    EXPECT_TRUE(ToolTip(*dialog, 0).endsWith(OverflowProblemText(QStringLiteral("1行 超過"))))
        << ToolTip(*dialog, 0).toStdString();
    Key(*dialog, 0, "Ctrl+Z");
    EXPECT_FALSE(Marked(*dialog, 0));
    EXPECT_TRUE(reporter_.messages.isEmpty());
    dialog->reject();
}

TEST_F(SelectTextOverflowTest, AnUnreadableBoxesFileIsToldOnceAndNothingIsMeasured) {
    fixture::WriteTestBoxes();
    fixture::WriteFile(QStringLiteral("lorewright-boxes.json"),
                       "{\"version\": 1, \"boxes\": [\n{]}");
    WriteThree();
    auto dialog = OpenActive();
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.startsWith(BoxesNotMeasuredText(
        QDir::current().absoluteFilePath(QStringLiteral("lorewright-boxes.json:2: ")))))
        << reporter_.messages[0].text.toStdString();
    EXPECT_FALSE(Marked(*dialog, 1));
    PasteInto(*dialog, 0, QStringLiteral("abcdefghijklmnop"));
    EXPECT_FALSE(Marked(*dialog, 0));
    EXPECT_EQ(reporter_.messages.size(), 1);
    dialog->reject();
}

}  // namespace
