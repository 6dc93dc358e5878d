#include "DialogTestSupport.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

class TypedLineBreakTest : public editing_test::WorkFolderTest {
  protected:
    // Double-clicks `row`, types "c", Ctrl+Enter and "d" at the end of its
    // text, notes the problem line and ends the edit dialog with Enter.
    void TypeBreakInRow(CSelectTextDlg& dialog, int row, QString* problems) {
        const auto poll = WhenModalDialogShows([problems](QDialog* edit) {
            auto* box = edit->findChild<QPlainTextEdit*>("currentEdit");
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, "c");
            QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(box, "d");
            *problems = edit->findChild<QLabel*>("problemLabel")->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        DoubleClickRow(dialog, row);
        EXPECT_TRUE(poll->answered);
        poll->stopped = true;
    }
};

// The file's breaks are mostly LF, also after the first edit; the first
// entry's original breaks with CR LF, the third's texts have no break at all.
TEST_F(TypedLineBreakTest, CtrlEnterIsStoredInTheOriginalsFormThenTheFiles) {
    WritePair({"ab", "p\nq", "t", "r\ns"}, QStringList{"x\r\ny", "p\nq", "u", "r\ns"});
    auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
    ASSERT_TRUE(dialog->IsOpen());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QString problems;
    TypeBreakInRow(*dialog, 0, &problems);
    EXPECT_EQ(problems, "");
    TypeBreakInRow(*dialog, 2, &problems);
    EXPECT_EQ(problems, QStringLiteral("問題: 改行の数が原文と違います"));
    // The list shows a break as "⏎"; the saved bytes below tell the forms apart.
    ASSERT_EQ(Column(*dialog, kCurrentColumn),
              (QStringList{"abc⏎d", "p⏎q", "tc⏎d", "r⏎s"}));
    QTest::mouseClick(Button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.messages.isEmpty());
    const QByteArray saved = ReadFile(kData);
    EXPECT_EQ(saved, SixByteKeyFile({"abc\r\nd", "p\nq", "tc\nd", "r\ns"}));
    EXPECT_TRUE(saved.contains(QByteArray("c\0\r\0\n\0d\0", 8)));
}

}  // namespace
