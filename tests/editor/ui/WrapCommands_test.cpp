// 改行を整える from the dialogs: the selection dialog's context menu for the
// selected row, and the main dialog's button over the whole edition.
#include "BulkHistory.h"
#include "DialogTestSupport.h"
#include "EditorState.h"
#include "MainDlg.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace editing_test;

// Every character 10px in a box of five characters and two lines.
constexpr char kBoxes[] = R"({"version": 1, "boxes": [{"files": "*.dat", "widths": "widths.csv",
    "default-width": 10, "width": 50, "lines": 2, "wraps": true}]})";

// Title while nothing is changed. The dialog appends "*" to it after a wrap and drops it again
// once the wraps are undone, so the tests build both states from this one string.
const QString kTitle = QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)");

// Reads the tooltip role of the current-text column, which is where the tests find a row's text
// whole, with its "\r\n" breaks still in it.
QString FullText(QDialog& d, int row) {
    const QAbstractItemModel* model = List(d)->model();
    return model->index(row, kCurrentColumn).data(Qt::ToolTipRole).toString();
}

class SelectTextWrapTest : public editing_test::WorkFolderTest {};

TEST_F(SelectTextWrapTest, TheMenuWrapsTheSelectedRowAsOneUndoStep) {
    // The width table is empty, so each character takes the default width of 10 and five of them
    // fill a line of 50.
    WriteFile("widths.csv", "");
    WriteFile("lorewright-boxes.json", kBoxes);
    // Row 1 has six characters, which wrap to 5+1 and fit the two lines. Row 2 has eleven, which
    // wrap to 5+5+1 and need a third line.
    WritePair({"c1", u"あいうえおか"_qs, QString(11, u'あ')}, QStringList{"o1", "o2", "o3"});
    auto dialog = std::make_unique<CSelectTextDlg>(kData, &reporter_);
    ASSERT_TRUE(dialog->IsOpen());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    Choose(*dialog, 1, "改行を整える");
    EXPECT_EQ(FullText(*dialog, 1), u"あいうえお\r\nか"_qs);
    EXPECT_EQ(dialog->windowTitle(), kTitle + "*");
    EXPECT_TRUE(reporter_.messages.isEmpty()) << "a text that fits needs no word";

    // A text too long for its box is still wrapped, and only then reported. Messages number rows
    // from one, so row 2 appears as No.3. The count of 1 also shows that the first wrap stayed
    // silent.
    Choose(*dialog, 2, "改行を整える");
    EXPECT_EQ(FullText(*dialog, 2), u"あああああ\r\nあああああ\r\nあ"_qs);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text, u"ボックスに収まらないテキスト: No.3"_qs);

    // Undo runs newest first. Row 1 must keep its break while row 2 goes back, which shows that
    // each menu command made a step of its own and not one shared step.
    Choose(*dialog, 2, "元に戻す");
    EXPECT_EQ(FullText(*dialog, 2), QString(11, u'あ'));
    EXPECT_EQ(FullText(*dialog, 1), u"あいうえお\r\nか"_qs);
    Choose(*dialog, 1, "元に戻す");
    EXPECT_EQ(FullText(*dialog, 1), u"あいうえおか"_qs);
    // With both steps undone the texts are as they were loaded, so the "*" has to be gone too.
    EXPECT_EQ(dialog->windowTitle(), kTitle);
    dialog->close();
}

// A six-byte-key data file of `texts`.
QByteArray DataFile(const QStringList& texts) {
    return SixByteKeyFile(texts);
}

const QString kEdition = QStringLiteral("Ashen Crown");
const QString kEditionData = kEdition + QStringLiteral("/0001-0002_3_4.dat");

class MainDlgWrapTest : public ProgramFolderTest {
  protected:
    // The editor state is shared by the whole process, so it starts fresh here and no test sees
    // what an earlier one left in it.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        InstallPacker();
        TheEditorState() = EditorState();
    }
    // The dialog goes first, while the state and folder it was opened on still exist. Then the
    // shared state is reset, and the base class clears up last.
    void TearDown() override {
        main_.reset();
        TheEditorState() = EditorState();
        ProgramFolderTest::TearDown();
    }
    void Click(const char* name) {
        QTest::mouseClick(main_->findChild<QPushButton*>(name), Qt::LeftButton);
    }
    // The rows of the history dialog: "operation|files".
    QStringList HistoryRows() {
        // The handler is set up before the click because the history dialog is modal: the click
        // returns only after the handler has closed it. That also keeps the captured `rows` alive
        // while it is being filled.
        QStringList rows;
        WhenModalDialogShows([&rows](QDialog* history) {
            auto* list = history->findChild<QTreeWidget*>("listOperations");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                rows.append(list->topLevelItem(i)->text(1) + u'|' + list->topLevelItem(i)->text(2));
            }
            QTest::mouseClick(history->findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
        });
        Click("buttonHistory");
        return rows;
    }
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainDlgWrapTest, TheButtonAsksWrapsTheEditionAndTheHistoryNamesIt) {
    WriteFile(kEdition + "/widths.csv", "");
    WriteFile(kEdition + "/lorewright-boxes.json", kBoxes);
    // Seven and eleven characters: the first wraps to 5+2 and fits, the second to 5+5+1 and does
    // not, so the final report lists one text, No.2.
    const QByteArray before = DataFile({u"あいうえおかき"_qs, QString(11, u'あ')});
    WriteFile(kEditionData, before);
    main_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
    main_->show();
    QPushButton* button = main_->findChild<QPushButton*>("buttonWrap");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"改行を整える..."_qs);
    EXPECT_TRUE(button->isEnabled());

    // No answer is queued yet, so the question is declined. It already gives the counts of texts
    // and files, but the data file must stay byte for byte the same.
    Click("buttonWrap");  // answered No
    EXPECT_EQ(ReadFile(kEditionData), before);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              u"2件のテキスト（1ファイル）の改行を整えます。よろしいですか？"_qs);

    // One queued answer accepts the next question. The wrap then rewrites the file, and its report
    // is the last message, after the second question.
    reporter_.answers.push_back(true);
    Click("buttonWrap");
    EXPECT_EQ(ReadFile(kEditionData),
              DataFile({u"あいうえお\r\nかき"_qs, u"あああああ\r\nあああああ\r\nあ"_qs}));
    EXPECT_EQ(reporter_.messages.last().text,
              u"2件のテキスト（1ファイル）の改行を整えました。\n"
              u"ボックスに収まらないテキスト（1件）:\n0001-0002_3_4.dat No.2"_qs);
    // Only the accepted run may show up: one row, covering one file. The declined click leaves no
    // entry.
    EXPECT_EQ(HistoryRows(), QStringList{u"改行を整える|1"_qs});
    EXPECT_EQ(Current(), Root());
}

}  // namespace
