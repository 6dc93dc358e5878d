// The selection and edit dialogs answer every action: saves, F3 and
// replace-all say what they did, undo shows the row it changed, a typed text
// is never thrown away unasked, and the list shows whole texts.
#include "EditTextDlg.h"
#include "EditorState.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"
#include "StorableText.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

class SelectTextAnswersTest : public editing_test::WorkFolderTest {
  protected:
    std::unique_ptr<CSelectTextDlg> OpenShown() {
        auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static void PasteInto(QDialog& d, int row, const QString& text) {
        QApplication::clipboard()->setText(text);
        List(d)->selectRow(row);
        List(d)->setFocus();
        QTest::keyClick(List(d), Qt::Key_V, Qt::ControlModifier);
    }
    static QString Said(const CSelectTextDlg& d) { return d.ActionMessage(); }
};

TEST_F(SelectTextAnswersTest, CtrlSAndF3SayWhatTheyDid) {
    WritePair({"A", "b", "C"}, QStringList{"a", "b", "c"});
    auto dialog = OpenShown();
    PasteInto(*dialog, 1, "B");
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Said(*dialog), QStringLiteral("保存しました（1件）"));
    EXPECT_TRUE(Status(*dialog)->text().endsWith(QStringLiteral("保存しました（1件）")))
        << Status(*dialog)->text().toStdString();
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Said(*dialog), QStringLiteral("保存する変更はありません"));
    // Every entry changed: F3 has no row to go to, and says so.
    List(*dialog)->setFocus();
    QTest::keyClick(List(*dialog), Qt::Key_F3);
    EXPECT_EQ(Said(*dialog), QStringLiteral("未翻訳の行はありません"));
    // The next change makes the old answer go.
    PasteInto(*dialog, 0, "x");
    EXPECT_EQ(Said(*dialog), QString());
    dialog->reject();
}

TEST_F(SelectTextAnswersTest, ReplaceAllSaysHowManyItReplaced) {
    WritePair({"a1", "b", "a2", "a3"}, QStringList{"A", "B", "A", "A"});
    auto dialog = OpenShown();
    const struct {
        bool replaceAll;
        QString said;
    } cases[] = {{true, QStringLiteral("3件を置換しました")}, {false, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replaceAll);
        const auto poll = AnswerEdit(c.replaceAll ? "X" : "Y", c.replaceAll, true);
        DoubleClickRow(*dialog, 0);
        EXPECT_TRUE(poll->answered);
        EXPECT_EQ(Said(*dialog), c.said);
    }
    dialog->reject();
}

// Undo on the "問題あり" choice: the row it changed is not listed, so the
// choice goes back to すべて, and the row is selected and in view.
TEST_F(SelectTextAnswersTest, UndoShowsTheRowItChanged) {
    QStringList texts;
    for (int i = 0; i < 200; ++i) {
        texts.append(QStringLiteral("t%1").arg(i));
    }
    WritePair(texts, texts);
    auto dialog = OpenShown();
    PasteInto(*dialog, 150, "new");
    const struct {
        int filter;
        bool switched;
    } cases[] = {{0, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        dialog->FilterBox()->setCurrentIndex(c.filter);
        List(*dialog)->scrollToTop();
        List(*dialog)->clearSelection();
        QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dialog->FilterBox()->currentIndex(), 0);
        const QModelIndexList rows = List(*dialog)->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(Cell(*dialog, rows[0].row(), 1), QStringLiteral("151"));
        const QRect shown = List(*dialog)->visualRect(rows[0]);
        EXPECT_TRUE(List(*dialog)->viewport()->rect().contains(shown.center()));
        EXPECT_EQ(Said(*dialog).contains(QStringLiteral("「すべて」")), c.switched)
            << Said(*dialog).toStdString();
        QTest::keyClick(dialog.get(), Qt::Key_Y, Qt::ControlModifier);  // redo, for the next case
    }
    dialog->reject();
}

// "Current" takes the dialog's width; a line break shows as a sign and the
// tooltip holds the whole text.
TEST_F(SelectTextAnswersTest, TheListShowsWholeTexts) {
    WritePair({"one\r\ntwo\nthree\rfour", "x"}, QStringList{"a\nb", "x"});
    auto dialog = OpenShown();
    const QAbstractItemModel* model = List(*dialog)->model();
    const QModelIndex current = model->index(0, kCurrentColumn);
    EXPECT_EQ(model->data(current).toString(), QStringLiteral("one⏎two⏎three⏎four"));
    EXPECT_EQ(model->data(current, Qt::ToolTipRole).toString(),
              QStringLiteral("one\r\ntwo\nthree\rfour"));
    EXPECT_EQ(model->data(model->index(0, kOriginalColumn)).toString(), QStringLiteral("a⏎b"));
    QHeaderView* header = List(*dialog)->horizontalHeader();
    for (const int width : {dialog->width(), dialog->width() + 300}) {
        dialog->resize(width, dialog->height());
        QApplication::processEvents();
        EXPECT_EQ(
            header->sectionViewportPosition(kCurrentColumn) + header->sectionSize(kCurrentColumn),
            List(*dialog)->viewport()->width())
            << width;
    }
    dialog->reject();
}

class EditAnswersTest : public ::testing::Test {
  protected:
    void SetUp() override { TheEditorState() = EditorState(); }
    void TearDown() override { TheEditorState() = EditorState(); }
    static QPlainTextEdit* Box(QDialog& d) { return d.findChild<QPlainTextEdit*>("currentEdit"); }
    RecordingReporter reporter_;
};

// Esc with a typed text asks first, and Enter (No) keeps the dialog and the
// text; Esc with the text as it opened leaves at once.
TEST_F(EditAnswersTest, EscNeverThrowsAwayTyping) {
    const struct {
        const char* name;
        bool typed;
        std::deque<bool> answers;
        bool closed;
    } cases[] = {{"untouched", false, {}, true},
                 {"typed, No", true, {false}, false},
                 {"typed, Yes", true, {true}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter_.messages.clear();
        reporter_.answers = c.answers;
        EditTextRequest request{"3", "Sword", "剣"};
        CEditTextDlg dialog(request, nullptr, &reporter_);
        dialog.show();
        if (c.typed) {
            QTest::keyClicks(Box(dialog), "abc");
        }
        QTest::keyClick(Box(dialog), Qt::Key_Escape);
        EXPECT_EQ(!dialog.isVisible(), c.closed);
        ASSERT_EQ(reporter_.messages.size(), c.typed ? 1 : 0);
        if (c.typed) {
            EXPECT_EQ(reporter_.messages[0].text,
                      QStringLiteral("編集中のテキストを破棄しますか？"));
            EXPECT_TRUE(reporter_.messages[0].noIsDefault);
            EXPECT_EQ(Box(dialog)->toPlainText(), QStringLiteral("abc"));
        }
        EXPECT_EQ(request.CurrentText, QStringLiteral("剣"));
    }
}

// The text opens selected: typing replaces it, an arrow key keeps it.
TEST_F(EditAnswersTest, TheTextOpensSelected) {
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Left}) {
        EditTextRequest request{"3", "Sword", "剣だ"};
        CEditTextDlg dialog(request, nullptr, &reporter_);
        dialog.show();
        EXPECT_EQ(Box(dialog)->textCursor().selectedText(), QStringLiteral("剣だ"));
        QTest::keyClick(Box(dialog), key);
        EXPECT_EQ(Box(dialog)->toPlainText(), key == Qt::Key_X ? "x" : "剣だ");
    }
}

// A Latin-1-only table says so above the boxes, and its refusal names every
// character it cannot store.
TEST_F(EditAnswersTest, ALatin1TableSaysSoAboveTheBoxes) {
    for (const DataFileKind kind : {TaggedRun, SixByteKey}) {
        SCOPED_TRACE(kind);
        reporter_.messages.clear();
        EditTextRequest request{"3", "Sword", "Sword", kind};
        CEditTextDlg dialog(request, kind, nullptr, &reporter_);
        dialog.show();
        auto* line = dialog.findChild<QLabel*>("latin1Label");
        ASSERT_EQ(line != nullptr, kind == TaggedRun);
        if (line != nullptr) {
            EXPECT_EQ(line->text(), Latin1OnlyText());
            EXPECT_LE(line->geometry().bottom(),
                      dialog.findChild<QPlainTextEdit*>("originalEdit")->geometry().top());
            EXPECT_TRUE(line->isVisible());
        }
        Box(dialog)->setPlainText(QStringLiteral("日本…"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        EXPECT_EQ(reporter_.Texts(), kind == TaggedRun
                                         ? QStringList{UnstorableTextNotice(kind, "日本…")}
                                         : QStringList{});
        if (kind == TaggedRun) {
            EXPECT_TRUE(reporter_.Texts()[0].endsWith("U+65E5 (日)、U+672C (本)、U+2026 (…)"));
        }
    }
}

}  // namespace
