// The edit dialog opened from the text selection dialog: the box the work
// folder's boxes file gives the row, and the rows around it; and the main
// dialog's way to the boxes of an edition.
#include "BoxPreview.h"
#include "BoxesDlg.h"
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "ScopedCurrentDirectory.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "WorkFolderFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace editing_test;

// Writes an edition with a boxes file, opens dialogs on it and reads from the nested modal dialog
// which box and which neighbouring rows it shows. Each test sets its handler first, because the
// click that opens the modal dialog doesn't return until the handler has closed it. The handler
// copies what it sees into locals, which are compared after the dialog has gone.
class SelectTextDlgBoxesTest : public ProgramFolderTest {};

TEST_F(SelectTextDlgBoxesTest, TheEditDialogShowsTheRowsBoxAndTheRowsAroundIt) {
    WriteSettingsFile();
    WriteFile("Ashen Crown/0001-0001_0_0.dat",
              fixture::SixByteKeyFile({"一", "二", "三三三三三三", "四"}));
    WriteFile("Ashen Crown/0001-0001_0_0.dat.org",
              fixture::SixByteKeyFile({"One", "Two", "Three", "Four"}));
    // Letters outside this range take the box's default width of 10. Six of them make 60 against
    // the box's 50, hence "10px 超過" for entry 3.
    WriteFile("Ashen Crown/widths.csv", "U+0020-U+007E,5\n");
    // Entry 3 only: five full-width letters wide, one line.
    WriteFile("Ashen Crown/lorewright-boxes.json",
              R"({"version": 1, "boxes": [{"files": "0001-*.dat", "entries": "3-3",
                  "widths": "widths.csv", "default-width": 10, "width": 50,
                  "lines": 1, "wraps": false}]})");

    // Stands before the dialog so that it is destroyed after it: the dialog is opened by a bare
    // file name and needs this folder while it lives.
    ScopedCurrentDirectory inWorkFolder(QStringLiteral("Ashen Crown"));
    CSelectTextDlg selection(QStringLiteral("0001-0001_0_0.dat"), &reporter_);
    ASSERT_TRUE(selection.IsOpen());
    selection.show();
    // Rows count from 0, so row 2 is entry 3. Up to two rows are listed before the marked one,
    // whose own text columns stay empty; entry 4 is the last and has none after it.
    const struct {
        int row;
        QStringList neighbours;
        QString caption;
    } cases[] = {
        {2, {"1|One|一", "2|Two|二", "▶3||", "4|Four|四"}, QStringLiteral("10px 超過")},
        {3,
         {"2|Two|二", "3|Three|三三三三三三", "▶4||"},
         QStringLiteral("この項目にはボックスがありません")},
    };
    for (const auto& c : cases) {
        QStringList rows;
        QString caption;
        const auto poll = WhenModalDialogShows([&](QDialog* edit) {
            auto* table = edit->findChild<QTableWidget*>("neighbourTable");
            // Without a table nothing is collected, and the comparison below fails instead of the
            // loop crashing.
            for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
                rows.append(table->item(row, 0)->text() + "|" + table->item(row, 1)->text() + "|" +
                            table->item(row, 2)->text());
            }
            caption = edit->findChild<BoxPreview*>("boxPreview")->Caption();
            // Ends the dialog without OK, so the first case leaves the texts as they were for the
            // second.
            edit->done(0);
        });
        DoubleClickRow(selection, c.row);
        EXPECT_TRUE(poll->answered);
        // The handler refers to `rows` and `caption`, which end with this pass, so its poll is
        // stopped before the next one starts.
        poll->stopped = true;
        EXPECT_EQ(rows.join("\n").toStdString(), c.neighbours.join("\n").toStdString()) << c.row;
        EXPECT_EQ(caption.toStdString(), c.caption.toStdString()) << c.row;
    }
    selection.reject();
}

// The box names no entries and is therefore listed as 全部, with its width and line count behind.
// The widths file it names isn't written here; the list shows the box all the same.
TEST_F(SelectTextDlgBoxesTest, TheMainDialogsBoxesButtonOpensTheSelectedEditionsBoxes) {
    InstallPacker();
    WriteSettingsFile();
    WriteFile("Ashen Crown/0001-0001_0_0.dat", fixture::SixByteKeyFile({"一"}));
    WriteFile("Ashen Crown/lorewright-boxes.json",
              R"({"version": 1, "boxes": [{"files": "0001-*.dat", "widths": "widths.csv",
                  "default-width": 10, "width": 50, "lines": 1, "wraps": false}]})");
    CMainDlg dialog(&reporter_, &chooser_);
    auto* button = dialog.findChild<QPushButton*>("buttonBoxes");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("ボックス..."));
    // Same column as the About button, above it and below the TMX export button.
    EXPECT_EQ(button->x(), dialog.findChild<QPushButton*>("buttonAbout")->x());
    EXPECT_LT(button->y(), dialog.findChild<QPushButton*>("buttonAbout")->y());
    EXPECT_GT(button->y(), dialog.findChild<QPushButton*>("buttonTmxExport")->y());
    QStringList boxes;
    const auto poll = WhenModalDialogShows([&](QDialog* shown) {
        // Any other dialog gives a null cast and leaves `boxes` empty, yet it is still rejected
        // below, so the click returns and the test can fail normally.
        auto* boxesDialog = qobject_cast<CBoxesDlg*>(shown);
        auto* list =
            boxesDialog != nullptr ? boxesDialog->findChild<QListWidget*>("boxList") : nullptr;
        if (list != nullptr) {
            for (int row = 0; row < list->count(); ++row) {
                boxes.append(list->item(row)->text());
            }
        }
        shown->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(poll->answered);
    poll->stopped = true;
    EXPECT_EQ(boxes, QStringList({QStringLiteral("0001-*.dat  全部  50px × 1")}));
}

}  // namespace
