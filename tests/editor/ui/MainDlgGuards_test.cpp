// The main dialog's safety net: Enter in the list, the Export question, the
// hint for an edition without original files, the line about a canceled file,
// and where the archive dialogs start.
#include "DialogTestSupport.h"
#include "EditorState.h"
#include "FileDialogFolders.h"
#include "MainDlg.h"
#include "SelectTextDlg.h"
#include "SelectTextDlgDriver.h"
#include "SelectTextDlgFixture.h"
#include "WorkGuards.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using editing_test::SixByteKeyFile;

// Checks the points where the main dialog protects the user's work, by running it in a temporary
// program folder with scripted answers and file choices. Files and remembered archives are
// prepared before the dialog opens, since it lists the folder at that moment. Answers and paths
// are queued before the click that uses them, and a question without a queued answer counts as No.
// Modal dialogs are handled by a callback that must be registered before the key press that opens
// them.
const QString kName = QStringLiteral("0001-0002_3_4.dat");
const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

// Sets the modification time directly, so a test can make one file newer than another without
// waiting. The file has to be open for setFileTime to work, and ReadWrite leaves its contents
// alone.
void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class MainDlgGuardsTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        InstallPacker();
        TheEditorState() = EditorState();
    }
    void TearDown() override {
        TheEditorState() = EditorState();
        ProgramFolderTest::TearDown();
    }
    void Open() {
        main_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
        main_->show();
        main_->activateWindow();
        // Keyboard focus goes to the active window, so the tests wait for activation before they
        // send a key to the list.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    void PressEnterOnList(bool selectRow) {
        QTreeWidget* list = main_->FileList();
        list->setFocus();
        if (selectRow) {
            list->setCurrentItem(list->topLevelItem(0));
        } else {
            list->clearSelection();
        }
        QTest::keyClick(list, Qt::Key_Return);
    }
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainDlgGuardsTest, EnterInTheListOpensTheSelectedFile) {
    WriteFile(kData, SixByteKeyFile({"a"}));
    Open();
    QString title;
    QString folder;
    // The key press does not return until the selection dialog is closed, so the checks inside it
    // have to run from this callback. It fills the two locals by reference and rejects the dialog
    // to let the test go on.
    WhenModalDialogShows([&](QDialog* dialog) {
        title = dialog->windowTitle();
        // Noted while the dialog is open: the current folder is the edition's then, and must be
        // the program folder again once the dialog has closed.
        folder = Current();
        dialog->reject();
    });
    PressEnterOnList(true);
    EXPECT_EQ(title, QStringLiteral("編集するテキストを選択(File:0001-0002_3_4.dat)"));
    EXPECT_EQ(folder, PathOf(QStringLiteral("Ashen Crown")));
    // The same Enter must not also press a button of the main dialog or close it, so it has to be
    // still visible with its exit code unchanged.
    EXPECT_EQ(main_->ExitCode(), 0);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgGuardsTest, LeavingTheSelectionWithChangesPointsToTheCanceledFile) {
    WriteFile(kData, SixByteKeyFile({"a"}));
    Open();
    // Restoring the original text of row 0 counts as a change even though the user then leaves by
    // rejecting, and this is what makes the dialog keep a .canceled file.
    WhenModalDialogShows([](QDialog* dialog) {
        editing_test::Choose(*dialog, 0, "原文に戻す(&R)");  // a change
        dialog->reject();
    });
    PressEnterOnList(true);
    EXPECT_TRUE(Exists(kData + ".canceled"));
    EXPECT_TRUE(main_->StatusText().contains(CanceledKeptText(kName + ".canceled")))
        << main_->StatusText().toStdString();
}

TEST_F(MainDlgGuardsTest, ExportAsksBeforeReplacingNewerTextFilesDefaultNo) {
    WriteFile(kData, SixByteKeyFile({"a"}));
    WriteFile(kData + ".org", SixByteKeyFile({"a"}));
    WriteFile(kData + ".txt", "translated by hand");
    // The times are set explicitly because files written one after the other could get equal ones.
    // The data file is 600 seconds old and the text file 570, so the text file is newer by 30
    // seconds and looks edited by hand.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    SetTime(PathOf(kData), base);
    SetTime(PathOf(kData + ".txt"), base.addSecs(30));
    Open();
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonExport"), Qt::LeftButton);
    // No answer is queued, so this first question counts as No and the hand-made text must survive
    // the click.
    ASSERT_EQ(reporter_.messages.size(), 1) << reporter_.Texts().join("|").toStdString();
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_TRUE(reporter_.messages[0].text.contains(QStringLiteral("1個")));
    EXPECT_TRUE(reporter_.messages[0].text.contains(kName + ".txt"));
    EXPECT_EQ(ReadFile(kData + ".txt"), "translated by hand");

    // The same click with Yes. The earlier message was not cleared, so the second question brings
    // the count to 2, and the text file now has to be replaced.
    reporter_.answers.push_back(true);
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonExport"), Qt::LeftButton);
    EXPECT_EQ(reporter_.messages.size(), 2);
    EXPECT_NE(ReadFile(kData + ".txt"), "translated by hand");
    EXPECT_EQ(Current(), Root());
}

// Export's own text files are newer than their data files, yet hold nothing
// of the user's: only a change after Export wrote them makes it ask.
TEST_F(MainDlgGuardsTest, ExportDoesNotAskAboutTheTextFilesItWroteItself) {
    WriteFile(kData, SixByteKeyFile({"a"}));
    WriteFile(kData + ".org", SixByteKeyFile({"a"}));
    Open();
    QPushButton* exportButton = main_->findChild<QPushButton*>("buttonExport");
    // No text file exists yet, so there is nothing to ask about. This first export also leaves the
    // record that lets the next one recognise its own file.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    const QByteArray exported = ReadFile(kData + ".txt");
    ASSERT_FALSE(exported.isEmpty());
    // The text file still has the contents that Export wrote, so it may be replaced without a
    // question although it is newer than the data file.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join("|").toStdString();
    // The record is hidden: the list does not show it.
    EXPECT_TRUE(Exists(QStringLiteral("Ashen Crown/.exported-texts.json")));
    EXPECT_EQ(main_->ListedDataFiles(), QStringList{kName});

    // Edited after the export, by one byte and with the same size: asked, default No.
    QByteArray edited = exported;
    edited[2] = 'b';  // the first unit after the mark: "a" becomes "b"
    WriteFile(kData + ".txt", edited);
    // The size is the same as in the record, so comparing sizes would miss this edit; it has to be
    // noticed all the same, and without an answer the edited file stays.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.contains(kName + ".txt"));
    EXPECT_EQ(ReadFile(kData + ".txt"), edited);
}

TEST_F(MainDlgGuardsTest, AnEditionWithoutOriginalFilesSaysSoEachTimeItIsListed) {
    WriteFile(kData, SixByteKeyFile({"a"}));
    WriteFile(QStringLiteral("Frost Gate/") + kName, SixByteKeyFile({"a"}));
    WriteFile(QStringLiteral("Frost Gate/") + kName + ".org", SixByteKeyFile({"a"}));
    Open();
    EXPECT_TRUE(main_->StatusText().contains(MissingOriginalsHint()));
    EXPECT_TRUE(MissingOriginalsHint().contains(QStringLiteral("初期設定...")));
    // Tab 0 has a data file without .org, tab 1 has both, and tab 2 has no data file. The hint
    // belongs to the first case, and going back to tab 0 shows that it is worked out again at each
    // listing rather than once.
    QTabWidget* tabs = main_->findChild<QTabWidget*>("tabEditions");
    tabs->setCurrentIndex(1);  // has its original file
    EXPECT_FALSE(main_->StatusText().contains(MissingOriginalsHint()));
    tabs->setCurrentIndex(2);  // no data files at all
    EXPECT_FALSE(main_->StatusText().contains(MissingOriginalsHint()));
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(main_->StatusText().contains(MissingOriginalsHint()));
}

TEST_F(MainDlgGuardsTest, ArchiveDialogsStartWhereTheLastArchiveWas) {
    ASSERT_TRUE(WriteDemoArchiveFile(PathOf(QStringLiteral("demo.cff")), 0));
    Open();
    // One path for one dialog: the load uses it up, and the save below needs its own.
    chooser_.paths = {PathOf(QStringLiteral("demo.cff"))};
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonLoad"), Qt::LeftButton);
    ASSERT_EQ(chooser_.askedStartPaths.size(), 1);
    // Nothing has been loaded or saved yet, so the dialog gets no start path.
    EXPECT_TRUE(chooser_.askedStartPaths[0].isEmpty());
    ASSERT_FALSE(main_->ListedDataFiles().isEmpty());

    QDir(Root()).mkdir(QStringLiteral("out"));
    chooser_.paths = {PathOf(QStringLiteral("out/saved.cff"))};
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
    ASSERT_EQ(chooser_.askedStartPaths.size(), 2);
    // Save proposes the full name of the archive that was loaded, not just its folder.
    EXPECT_EQ(chooser_.askedStartPaths[1], PathOf(QStringLiteral("demo.cff")));

    // Answers are used in the order they were queued: No for the first click on Load, Yes for the
    // second. The paths are cleared, so the dialog opened by the second click is cancelled and
    // loads nothing.
    reporter_.answers.push_back(false);  // the load question over listed files
    reporter_.answers.push_back(true);
    chooser_.paths.clear();
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonLoad"), Qt::LeftButton);
    ASSERT_EQ(chooser_.askedStartPaths.size(), 2);  // No: no dialog
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonLoad"), Qt::LeftButton);
    ASSERT_EQ(chooser_.askedStartPaths.size(), 3);
    // Load starts in the folder of the last save, "out", and gets no file name.
    EXPECT_EQ(chooser_.askedStartPaths[2], PathOf(QStringLiteral("out")));
    // Saving under another name moves the start folder, but the remembered archive is still the
    // one that was loaded.
    EXPECT_EQ(TheEditorState().LastCffArchive, PathOf(QStringLiteral("demo.cff")));
}

// The game's archive the set-up read, loaded to work on: Save cff does not
// propose its name, and asks (default No) when the user picks it all the same.
TEST_F(MainDlgGuardsTest, SaveCffAsksBeforeReplacingTheArchiveTheSetUpRead) {
    const QString game = PathOf(QStringLiteral("game.cff"));
    ASSERT_TRUE(WriteDemoArchiveFile(game, 0));
    // Kept for a byte-by-byte comparison after the refused save.
    const QByteArray untouched = ReadFile(QStringLiteral("game.cff"));
    // Has to come before the load and the save, because both the proposed name and the question
    // depend on knowing this archive.
    RememberSetupArchive(TheEditorState(), game);
    Open();
    chooser_.paths = {game};
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonLoad"), Qt::LeftButton);
    ASSERT_FALSE(main_->ListedDataFiles().isEmpty());
    // Drops whatever opening and loading reported, so the next message counted is the save
    // question.
    reporter_.messages.clear();

    chooser_.paths = {game};
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
    ASSERT_EQ(chooser_.askedStartPaths.size(), 2);
    // The start path is the folder alone. After an ordinary load it would be the archive's full
    // name, and a quick Enter would then pick the game's file.
    EXPECT_EQ(chooser_.askedStartPaths[1], Root());
    // The question comes after the user has picked the file. It is left unanswered, so the archive
    // must stay as it was and the status line must say that nothing was saved.
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text, ReplaceSetupArchiveQuestion(game));
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ReadFile(QStringLiteral("game.cff")), untouched);
    EXPECT_TRUE(main_->StatusText().endsWith(QStringLiteral("game.cff に保存しませんでした")))
        << main_->StatusText().toStdString();

    // Another name is saved without a word.
    chooser_.paths = {PathOf(QStringLiteral("mine.cff"))};
    QTest::mouseClick(main_->findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
    // Still the one message from before, so this save asked nothing.
    EXPECT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(QFile::exists(PathOf(QStringLiteral("mine.cff"))));
}

}  // namespace
