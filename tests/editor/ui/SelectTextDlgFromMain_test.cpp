// The main dialog's double click, which opens the text selection dialog in the
// selected edition's work folder, and what it must not do.
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"

#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using editing_test::SixByteKeyFile;

const QString kName = QStringLiteral("0001-0002_3_4.dat");

// Tests write their files into "Ashen Crown" first, then call Open() and drive the list with mouse
// events; Current() against Root() shows whether the program is back in its own folder.
class SelectTextFromMainTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
    }
    void Open() {
        // On a second call in one test, the new dialog is built before the old one is destroyed.
        main_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
        main_->show();
    }
    void DoubleClickAt(const QPoint& at) {
        QWidget* viewport = main_->FileList()->viewport();
        // A real double click arrives as one whole click and then the double-click event, and the
        // view takes mouse events on its viewport. If a modal dialog opens, this call returns only
        // after that dialog has closed.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    QPoint FirstRow() const {
        // Needs at least one row. With no data file in the folder, the placeholder row is the one
        // hit.
        return main_->FileList()->visualItemRect(main_->FileList()->topLevelItem(0)).center();
    }
    // Double-clicks at `at`; a modal dialog that comes up is recorded and closed.
    bool OpensADialog(const QPoint& at) {
        bool opened = false;
        // Queued before the double click, because a modal dialog runs its own event loop and would
        // hold DoubleClickAt() until something closes it.
        QTimer::singleShot(0, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                modal->reject();
            }
        });
        DoubleClickAt(at);
        // When no dialog came up, the queued callback runs here at the latest, while `opened`
        // still exists for it to refer to.
        QApplication::processEvents();
        return opened;
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < main_->FileList()->topLevelItemCount(); ++i) {
            rows.append(main_->FileList()->topLevelItem(i)->text(0));
        }
        return rows;
    }

    std::unique_ptr<CMainDlg> main_;
};

TEST_F(SelectTextFromMainTest, OpensTheRowsFileInTheWorkFolderAndComesBackToTheProgramFolder) {
    WriteFile(QStringLiteral("Ashen Crown/") + kName, SixByteKeyFile({"a", "b"}));
    Open();
    QString title;
    QString folder;
    // -1 tells a callback that never ran from a dialog that opened with an empty list.
    int rows = -1;
    WhenModalDialogShows([&](QDialog* dialog) {
        title = dialog->windowTitle();
        // Read while the dialog is up: the work folder is current only for that time, and after
        // the double click Current() is Root() again.
        folder = Current();
        rows = editing_test::List(*dialog)->model()->rowCount();
        dialog->reject();
    });
    DoubleClickAt(FirstRow());
    EXPECT_EQ(title, QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)"));
    EXPECT_EQ(folder, PathOf(QStringLiteral("Ashen Crown")));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Current(), Root());
    EXPECT_EQ(Rows(), QStringList{kName});
}

TEST_F(SelectTextFromMainTest, ADialogThatCannotOpenEndsWithoutShowing) {
    WriteFile(QStringLiteral("Ashen Crown/") + kName, SixByteKeyFile({"a", "b"}));
    // Two entries in the data file against one in the original file: the count mismatch is what
    // stops the dialog from opening.
    WriteFile(QStringLiteral("Ashen Crown/") + kName + ".org", SixByteKeyFile({"a"}));
    Open();
    reporter_.messages.clear();  // the missing packer's notice
    EXPECT_FALSE(OpensADialog(FirstRow()));
    EXPECT_EQ(reporter_.Texts(),
              QStringList{"原文データと編集データの個数が一致しません\nデータが壊れていないか"
                          "確認してください"});
    EXPECT_EQ(Current(), Root());
}

TEST_F(SelectTextFromMainTest, NothingOpensOutsideTheListedDataFiles) {
    const struct {
        const char* name;
        bool withDataFile;
        bool onRow;
    } cases[] = {
        {"placeholder row", false, true},
        {"below the rows", true, false},
    };
    for (const auto& c : cases) {
        // Clears what an earlier case left, so the placeholder case starts without a data file
        // whatever the order of the cases.
        QFile::remove(PathOf(QStringLiteral("Ashen Crown/") + kName));
        if (c.withDataFile) {
            WriteFile(QStringLiteral("Ashen Crown/") + kName, SixByteKeyFile({"a"}));
        }
        Open();
        // Five pixels above the bottom edge of the viewport, well clear of the single row at the
        // top.
        const QPoint below(20, main_->FileList()->viewport()->height() - 5);
        EXPECT_FALSE(OpensADialog(c.onRow ? FirstRow() : below)) << c.name;
        EXPECT_EQ(Current(), Root()) << c.name;
    }
}

TEST_F(SelectTextFromMainTest, AWorkFolderThatIsGoneOpensNothingInTheProgramFolder) {
    WriteFile(QStringLiteral("Ashen Crown/") + kName, SixByteKeyFile({"a"}));
    Open();
    // Renamed only after the main dialog has listed the file, so the row is still there to
    // double-click while its folder is not.
    ASSERT_TRUE(QDir(Root()).rename(QStringLiteral("Ashen Crown"), QStringLiteral("moved")));
    EXPECT_FALSE(OpensADialog(FirstRow()));
    EXPECT_EQ(Current(), Root());
    // A relative name: had the work folder change failed unnoticed, a file of this name could have
    // turned up in the program folder.
    EXPECT_FALSE(Exists(kName));
}

}  // namespace
