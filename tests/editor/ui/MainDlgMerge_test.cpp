// The main dialog's 別の作業フォルダと統合...: a thin check that the button reaches
// the folder merge through the file chooser and the reporter, and that the
// list and the status line follow.
#include "DialogTestSupport.h"
#include "FileDialogChooser.h"
#include "FolderMergeActions.h"
#include "MainDlg.h"
#include "WorkFolderFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");
const QString kName = QStringLiteral("0001-0002_3_4.dat");

class MainDlgMergeTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        InstallPacker();  // no packer notice at opening
        WriteSettingsFile();
        // Ours translated the first text, theirs the second.
        WriteCopy(QStringLiteral("Ashen Crown"), {"eins", "two"});
        WriteCopy(QStringLiteral("copies/base"), {"one", "two"});
        WriteCopy(QStringLiteral("copies/theirs"), {"one", "zwei"});
    }
    void WriteCopy(const QString& folder, const QStringList& texts) {
        ASSERT_TRUE(QDir(Root()).mkpath(folder));
        WriteFile(folder + "/" + kName, fixture::SixByteKeyFile(texts));
        WriteFile(folder + "/" + kName + ".org", fixture::SixByteKeyFile({"one", "two"}));
    }
    QPushButton* MergeButton() const {
        auto* button = dialog_->findChild<QPushButton*>(QStringLiteral("buttonMerge"));
        EXPECT_NE(button, nullptr);
        return button;
    }

    std::unique_ptr<CMainDlg> dialog_;
};

TEST_F(MainDlgMergeTest, TheButtonMergesTheChosenFolderIntoTheEdition) {
    dialog_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
    ASSERT_TRUE(MergeButton()->isEnabled());
    EXPECT_EQ(MergeButton()->text(), u"別の作業フォルダと統合..."_qs);

    chooser_.paths = {PathOf("copies/theirs"), PathOf("copies/base")};
    reporter_.answers = {true};
    QTest::mouseClick(MergeButton(), Qt::LeftButton);
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ReadFile(kData), fixture::SixByteKeyFile({"eins", "zwei"}));
    EXPECT_TRUE(
        dialog_->StatusText().contains(u"別の作業フォルダと統合しました（1件、競合 0件）"_qs))
        << dialog_->StatusText().toStdString();
    EXPECT_EQ(Current(), Root());

    // Cancelled at the first folder: nothing is asked or said.
    reporter_.messages.clear();
    QTest::mouseClick(MergeButton(), Qt::LeftButton);
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_EQ(chooser_.askedDialogs.size(), 3);
}

// The folder dialog shows the title it is given, so the two choices of a
// merge say which folder they want.
TEST(FolderChooserTitleTest, TheFolderDialogCarriesItsTitle) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString shown = QStringLiteral("<not run>");
    FileDialogChooser chooser(nullptr, [&](QFileDialog& d) {
        shown = d.windowTitle();
        EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
        d.selectFile(dir.path());
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(chooser.ChooseFolderTitled(BaseFolderTitle(), dir.path()).isEmpty());
    EXPECT_EQ(shown, BaseFolderTitle());
}

}  // namespace
