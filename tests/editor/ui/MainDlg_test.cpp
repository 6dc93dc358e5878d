/*
 * Drives the main dialog as a user would, by buttons, tabs and keys, and checks the file list, the
 * messages, the status line and the files on disk. A test first prepares the program folder and
 * queues replies in `chooser_` and `reporter_`, then calls `Open()`, because the dialog looks for
 * the packer and fills its list while it is being built. Queued replies are used up in order, and
 * a file chooser with no path left counts as cancelled. Modal dialogs block the click that opens
 * them, so their handler has to be set up before that click. Many tests end by comparing
 * `Current()` with `Root()`, since work done in an edition's folder must not leave the program
 * there.
 */
#include "MainDlg.h"
#include "AboutDlg.h"
#include "BulkHistory.h"
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "DialogUnits.h"
#include "Editions.h"
#include "InitDlg.h"
#include "PackerBridge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>

namespace {

// These texts are compared in full, line breaks included, so a change of wording in the dialog has
// to be made here too.
const QString kNoPackerNotice =
    QStringLiteral("TARNBOXが見つからないのでcffの読み書きは行えません。");
const QString kLoadQuestion =
    QStringLiteral("ロードすると保存していないデータは消えます。\n続行してもよろしいですか？");
const QString kPackFailed = QStringLiteral(
    "cffの保存に失敗しました。\n・TARNBOXが正しく配置されていない\n・cffファイルに異常がある\n"
    "・ディスクに書き込める状態ではない\nなどの原因が考えられます。");
// Shown as a row of the list when there is nothing to list. It is not a data file, and
// `ListedDataFiles()` leaves it out.
const QString kPlaceholder = QStringLiteral(".dat files not found");

// The fixture installs no packer by itself. A test that skips `InstallPacker()` therefore finds
// the missing-packer notice as message 0, and its own messages start at index 1.
class MainDlgTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // With a settings file present the set-up dialog does not open by itself in the middle of
        // a test.
        WriteSettingsFile();
    }
    // Call this after the files and the packer are in place; what is added later shows only once
    // something refreshes the list.
    void Open() { dialog_ = std::make_unique<CMainDlg>(&reporter_, &chooser_); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A wrong name
    // is reported, and the caller still gets the null pointer.
    template <typename T>
    T* Find(const char* name) const {
        T* widget = dialog_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    QTreeWidget* List() const { return dialog_->FileList(); }
    QTabWidget* Tabs() const { return Find<QTabWidget>("tabEditions"); }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            rows.append(List()->topLevelItem(i)->text(0));
        }
        return rows;
    }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // The list and the three buttons that follow it.
    void ExpectListState(bool enabled) {
        EXPECT_EQ(List()->isEnabled(), enabled);
        EXPECT_EQ(Button("buttonSave")->isEnabled(), enabled);
        EXPECT_EQ(Button("buttonImport")->isEnabled(), enabled);
        EXPECT_EQ(Button("buttonExport")->isEnabled(), enabled);
    }
    // Writes the archive into the program folder, outside the edition folders, so that it never
    // shows up in a list by itself.
    QString Demo(const QString& name = QStringLiteral("demo.cff")) {
        const QString path = PathOf(name);
        EXPECT_TRUE(WriteDemoArchiveFile(path, lwdemo::kAshenCrownSize));
        return path;
    }
    // Tests compare this with `Rows()` directly, so the demo tables have to come in the same order
    // as the list shows them.
    QStringList DemoFileNames() const {
        QStringList names;
        for (const lwdemo::DemoTable& table : lwdemo::MakeDemoTables()) {
            names.append(QString::fromStdString(table.fileName));
        }
        return names;
    }

    // Destroyed before the members of the base class, which matters because the dialog keeps
    // pointers to the reporter and the chooser.
    std::unique_ptr<CMainDlg> dialog_;
};

TEST_F(MainDlgTest, WithoutThePackerWarnsAndDisablesLoadAndSetup) {
    Open();
    ASSERT_EQ(reporter_.messages.size(), 1);
    const Message& m = reporter_.messages[0];
    EXPECT_EQ(m.text, kNoPackerNotice);
    EXPECT_EQ(m.caption, QStringLiteral("注意"));
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    // The warning came while the window was still hidden.
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_FALSE(Button("buttonLoad")->isEnabled());
    EXPECT_FALSE(Button("buttonSetup")->isEnabled());
    EXPECT_FALSE(Find<QLabel>("labelNoPacker")->isHidden());
    EXPECT_EQ(Find<QLabel>("labelNoPacker")->text(), QStringLiteral("TARNBOXがありません"));
    // About needs no packer, so it stays usable.
    EXPECT_TRUE(Button("buttonAbout")->isEnabled());
    EXPECT_FALSE(dialog_->PackerWasPresent());
}

TEST_F(MainDlgTest, WithThePackerEverythingIsReady) {
    InstallPacker();
    Open();
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_TRUE(Button("buttonLoad")->isEnabled());
    EXPECT_TRUE(Button("buttonSetup")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("labelNoPacker")->isHidden());
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Lorewright [Beta 3]"));
    ASSERT_EQ(Tabs()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The tab index doubles as the index into `EditionNames()`, so the two orders have to
        // agree.
        EXPECT_EQ(Tabs()->tabText(i), EditionNames()[i]);
    }
    EXPECT_EQ(Tabs()->currentIndex(), 0);
}

TEST_F(MainDlgTest, ButtonsCarryTheirCaptions) {
    Open();
    const std::pair<const char*, const char*> captions[] = {
        {"buttonLoad", "Load cff File..."}, {"buttonSave", "Save cff File..."},
        {"buttonSetup", "初期設定..."},     {"buttonImport", "Import..."},
        {"buttonExport", "Export..."},      {"buttonAbout", "&About..."}};
    for (const auto& [name, caption] : captions) {
        // The captions hold Japanese text in plain char strings, so they are read as UTF-8.
        EXPECT_EQ(Button(name)->text(), QString::fromUtf8(caption)) << name;
        // A default button in a QDialog takes Enter from other widgets. CloseKeyTest relies on
        // Enter in the list ending the dialog instead.
        EXPECT_FALSE(Button(name)->isDefault()) << name;
    }
}

TEST_F(MainDlgTest, ListsOnlyDataFileNames) {
    // Only the first name fits. The others have no numbers, too few digits (1-2), five digits in
    // the second number (12345), or something after .dat, as the .org and .txt companions of a
    // data file do.
    for (const char* name : {"0001-0002_3_4.dat", "readme.dat", "1-2_3_4.dat", "0001-12345_0_1.dat",
                             "0005-1234_2_0.dat.org", "0007-1234_2_0.dat.txt"}) {
        WriteFile(QStringLiteral("Ashen Crown/") + QLatin1String(name), "x");
    }
    Open();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0002_3_4.dat")});
    // A listed data file gets a dash as its description here, while the placeholder row leaves
    // that column empty.
    EXPECT_EQ(List()->topLevelItem(0)->text(1), QStringLiteral("-"));
    EXPECT_EQ(dialog_->ListedDataFiles(), QStringList{QStringLiteral("0001-0002_3_4.dat")});
    ExpectListState(true);
}

TEST_F(MainDlgTest, ColumnsAreFixedAndUnclickable) {
    Open();
    ASSERT_EQ(List()->columnCount(), 2);
    EXPECT_EQ(List()->headerItem()->text(0), QStringLiteral("Filename"));
    EXPECT_EQ(List()->headerItem()->text(1), QStringLiteral("Description"));
    EXPECT_EQ(List()->columnWidth(0), 160);
    EXPECT_EQ(List()->columnWidth(1), 160);
    EXPECT_FALSE(List()->header()->sectionsClickable());
    EXPECT_EQ(List()->header()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(List()->header()->sectionResizeMode(1), QHeaderView::Fixed);
}

TEST_F(MainDlgTest, EmptyWorkFolderShowsThePlaceholder) {
    // The folder is not empty, but its one file has no data file name, which has to count the same
    // as an empty folder.
    WriteFile(QStringLiteral("Ashen Crown/readme.dat"), "x");
    Open();
    EXPECT_EQ(Rows(), QStringList{kPlaceholder});
    EXPECT_EQ(List()->topLevelItem(0)->text(1), QString());
    EXPECT_TRUE(dialog_->ListedDataFiles().isEmpty());
    ExpectListState(false);
}

// The list is made anew on each switch: tab 0 has a file, tab 1 another, tab 2 none, and going
// back to tab 0 brings the first file and the enabled buttons back.
TEST_F(MainDlgTest, TabSwitchListsEachEditionsOwnFolder) {
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "a");
    WriteFile(QStringLiteral("Frost Gate/0002-0002_2_2.dat"), "f");
    Open();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0001_1_1.dat")});
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dialog_->SelectedEdition(), QStringLiteral("Frost Gate"));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0002-0002_2_2.dat")});
    ExpectListState(true);
    Tabs()->setCurrentIndex(2);
    EXPECT_EQ(Rows(), QStringList{kPlaceholder});
    ExpectListState(false);
    Tabs()->setCurrentIndex(0);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0001_1_1.dat")});
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, MissingWorkFolderIsNotThePrograms) {
    // This name would be accepted as a data file. It would appear in the third tab if a missing
    // edition folder made the listing fall back to the program folder.
    WriteFile(QStringLiteral("0009-0009_9_9.dat"), "in the program folder");
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("Oath of Embers"))).removeRecursively());
    Open();
    Tabs()->setCurrentIndex(2);
    EXPECT_EQ(Rows(), QStringList{kPlaceholder});
    ExpectListState(false);
    EXPECT_EQ(Current(), Root());
}

// With only the placeholder listed there is nothing to lose, so no question comes first. No path
// is queued, so the chooser returns as cancelled.
TEST_F(MainDlgTest, LoadOverThePlaceholderAsksNothingAndACancelDoesNothing) {
    InstallPacker();
    Open();
    Click("buttonLoad");
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_EQ(chooser_.askedDialogs, QStringList{"open"});
    ASSERT_EQ(chooser_.askedFilters.size(), 1);
    EXPECT_EQ(chooser_.askedFilters[0],
              (QStringList{QStringLiteral("Runeveil 2 cff ファイル (*.cff)"),
                           QStringLiteral("すべてのファイル (*.*)")}));
    EXPECT_EQ(chooser_.askedSuffixes[0], QStringLiteral("cff"));
    EXPECT_EQ(Rows(), QStringList{kPlaceholder});
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, LoadOverListedFilesAnsweredNoStops) {
    InstallPacker();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "mine");
    // A valid archive is queued so that a load that went on despite the No would replace the list
    // and the file.
    chooser_.paths.push_back(Demo());
    reporter_.answers.push_back(false);
    Open();
    Click("buttonLoad");
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text, kLoadQuestion);
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::YesNo);
    // The question comes before the file chooser, and after a No the chooser is not opened at all.
    EXPECT_TRUE(chooser_.askedFilters.isEmpty());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0001_1_1.dat")});
    EXPECT_EQ(ReadFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat")), "mine");
}

// The list was empty before, so the load runs without a question, and any message at all would be
// a failure. Its texts are then printed.
TEST_F(MainDlgTest, LoadUnpacksAndListsTheArchive) {
    InstallPacker();
    chooser_.paths.push_back(Demo());
    Open();
    Click("buttonLoad");
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join('|').toStdString();
    EXPECT_EQ(Rows(), DemoFileNames());
    ExpectListState(true);
    // No temp.bin may remain in the edition folder after a load.
    EXPECT_FALSE(Exists(QStringLiteral("Ashen Crown/temp.bin")));
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, FailedLoadLeavesTheListAndSaysSo) {
    InstallPacker();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "mine");
    WriteFile(QStringLiteral("notes.cff"), "not an archive");
    chooser_.paths.push_back(PathOf(QStringLiteral("notes.cff")));
    // Answers the question about unsaved data, which is message 0. The failure is then message 1.
    reporter_.answers.push_back(true);
    Open();
    Click("buttonLoad");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[1].text, UnpackFailedMessage());
    EXPECT_EQ(reporter_.messages[1].caption, QStringLiteral("エラー"));
    EXPECT_EQ(reporter_.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(reporter_.messages[1].buttons, MessageButtons::Ok);
    // A file that is not an archive must not cost the user the data files already there.
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0001_1_1.dat")});
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, SaveRoundTripsTheArchive) {
    InstallPacker();
    // The first path answers the Load, the second the Save.
    chooser_.paths = {Demo(), PathOf(QStringLiteral("saved copy.cff"))};
    Open();
    Click("buttonLoad");
    Click("buttonSave");
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join('|').toStdString();
    ASSERT_TRUE(IsCffFile(PathOf(QStringLiteral("saved copy.cff"))));
    EXPECT_EQ(Rows(), DemoFileNames());
    EXPECT_EQ(Current(), Root());

    // The saved archive loads into another edition with every data file unchanged.
    chooser_.paths.push_back(PathOf(QStringLiteral("saved copy.cff")));
    // The second edition has no files yet, so this load asks no question either.
    Tabs()->setCurrentIndex(1);
    Click("buttonLoad");
    EXPECT_EQ(Rows(), DemoFileNames());
    for (const QString& name : DemoFileNames()) {
        const QByteArray original = ReadFile(QStringLiteral("Ashen Crown/") + name);
        // Two empty results would compare equal as well, so the original has to be shown to hold
        // something first.
        EXPECT_FALSE(original.isEmpty()) << name.toStdString();
        EXPECT_EQ(ReadFile(QStringLiteral("Frost Gate/") + name), original) << name.toStdString();
    }
}

TEST_F(MainDlgTest, CancelledSaveDoesNothing) {
    InstallPacker();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "mine");
    Open();
    Click("buttonSave");
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_EQ(chooser_.askedDialogs, QStringList{"save"});
    EXPECT_EQ(chooser_.askedFilters.size(), 1);
    EXPECT_EQ(chooser_.askedFilters[0], CffFileFilters());
    // Nothing but the data file may be in the folder: a cancelled save must not leave working
    // files behind.
    EXPECT_EQ(QDir(PathOf(QStringLiteral("Ashen Crown"))).entryList(QDir::Files),
              QStringList{QStringLiteral("0001-0001_1_1.dat")});
}

TEST_F(MainDlgTest, SaveWithoutThePackerFails) {
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "mine");
    chooser_.paths.push_back(PathOf(QStringLiteral("out.cff")));
    Open();
    // Save follows the list and not the packer, so it can be clicked here, and the missing packer
    // shows up only as a failed save.
    EXPECT_TRUE(Button("buttonSave")->isEnabled());
    Click("buttonSave");
    // Message 0 is the notice from opening the dialog, message 1 the failed save.
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[1].text, kPackFailed);
    EXPECT_EQ(reporter_.messages[1].caption, QStringLiteral("エラー"));
    EXPECT_EQ(reporter_.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(Current(), Root());
}

// The packer runs but cannot write the archive: the save did not happen, and
// the user is told so instead of being left to believe it did.
TEST_F(MainDlgTest, SaveThatWritesNoArchiveSaysSo) {
    InstallPacker();
    // The folder in the second path does not exist, so the archive cannot be written there.
    chooser_.paths = {Demo(), PathOf(QStringLiteral("no such folder/out.cff"))};
    Open();
    Click("buttonLoad");
    Click("buttonSave");
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text, kPackFailed);
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(Rows(), DemoFileNames());
    EXPECT_EQ(Current(), Root());
}

// A failed save tells so on the status line too, instead of the line of the
// save before it.
TEST_F(MainDlgTest, AFailedSaveReplacesTheLineOfTheSaveBefore) {
    InstallPacker();
    // Three paths for three choosers: the load, the save that works and the save that fails.
    chooser_.paths = {Demo(), PathOf(QStringLiteral("good.cff")),
                      PathOf(QStringLiteral("no such folder/out.cff"))};
    Open();
    Click("buttonLoad");
    Click("buttonSave");
    EXPECT_TRUE(dialog_->StatusText().contains(QStringLiteral("good.cff に保存しました")))
        << dialog_->StatusText().toStdString();
    Click("buttonSave");
    // The failure line reads differently from に保存しました onwards, so this text can only come from the
    // earlier save.
    EXPECT_FALSE(dialog_->StatusText().contains(QStringLiteral("に保存しました")))
        << dialog_->StatusText().toStdString();
    EXPECT_TRUE(dialog_->StatusText().contains(QStringLiteral("out.cff に保存できませんでした")))
        << dialog_->StatusText().toStdString();
}

// A data file added after the list was made shows only where the list is
// refreshed: after a successful Save or the set-up, not after Import or Export.
TEST_F(MainDlgTest, OnlyASuccessfulSaveOrTheSetUpRefreshesTheList) {
    InstallPacker();
    WriteSettingsFile();
    const QString first = QStringLiteral("0001-0001_1_1.dat");
    const QString added = QStringLiteral("0002-0002_2_2.dat");
    WriteFile("Ashen Crown/" + first, "first");
    Open();
    dialog_->show();
    // Written behind the dialog's back, so the list is now out of date until something reads the
    // folder again.
    WriteFile("Ashen Crown/" + added, "added after the list was made");
    reporter_.answers.push_back(false);  // Import's question
    Click("buttonImport");
    Click("buttonExport");
    EXPECT_EQ(Rows(), QStringList{first});
    // The set-up may have made original files: the list and counts follow.
    WhenModalDialogShows([](QDialog* d) { d->reject(); });
    Click("buttonSetup");
    EXPECT_EQ(Rows(), (QStringList{first, added}));
    const QString later = QStringLiteral("0003-0003_3_3.dat");
    WriteFile("Ashen Crown/" + later, "added after the set-up");
    chooser_.paths.push_back(PathOf(QStringLiteral("out.cff")));
    Click("buttonSave");
    EXPECT_EQ(Rows(), (QStringList{first, added, later}));
    // A save that fails leaves the list as it was, also when a file went away.
    ASSERT_TRUE(QFile::remove(PathOf("Ashen Crown/" + added)));
    chooser_.paths.push_back(PathOf(QStringLiteral("no such folder/out.cff")));
    Click("buttonSave");
    EXPECT_EQ(Rows(), (QStringList{first, added, later}));
    // Only the two saves opened a file chooser; Import, Export and the set-up did not.
    EXPECT_EQ(chooser_.askedDialogs, (QStringList{"save", "save"}));
}

// Save reads the new archive back before it takes the chosen name: a packer
// that writes a damaged archive leaves the older archive in place, and the
// message names the data file whose chunk does not read back.
TEST_F(MainDlgTest, SaveOfADamagedArchiveKeepsTheOlderOneAndNamesTheFile) {
    const QString packer = PathOf(QLatin1String(kPackerFileName));
    // The real packer; then a data file changes, so the archive no longer
    // holds what it says (the packer runs in the work folder).
    WriteFile(QLatin1String(kPackerFileName), "#!/bin/sh\n'" +
                                                  QFile::encodeName(BuiltPackerPath()) +
                                                  "' \"$@\"\nprintf SECOND > 0002-0002_2_2.dat\n");
    // A file written by the test is not executable by itself. The other permissions are kept.
    QFile::setPermissions(packer, QFile::permissions(packer) | QFile::ExeOwner);
    WriteSettingsFile();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "first");
    WriteFile(QStringLiteral("Ashen Crown/0002-0002_2_2.dat"), "second");
    WriteFile(QStringLiteral("out.cff"), "an older archive");
    chooser_.paths.push_back(PathOf(QStringLiteral("out.cff")));
    Open();
    Click("buttonSave");
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              kPackFailed + QStringLiteral("\n\ncffに正しく格納できなかったデータファイル: "
                                           "0002-0002_2_2.dat"));
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("エラー"));
    // The chosen name must still hold the old bytes, which shows that the new archive was checked
    // before it could replace them.
    EXPECT_EQ(ReadFile(QStringLiteral("out.cff")), "an older archive");
    // Hidden files are included so that a leftover working archive would be noticed whatever its
    // name. Only the settings, the packer and the older archive may remain.
    QStringList left = QDir(Root()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Lorewright.ini", QLatin1String(kPackerFileName), "out.cff"}));
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, ExportThenImportLeavesTheDataFilesAsTheyWere) {
    InstallPacker();
    chooser_.paths.push_back(Demo());
    Open();
    Click("buttonLoad");
    // Taken before the export, so that both the export and the import are measured against the
    // freshly unpacked files.
    QMap<QString, QByteArray> before;
    for (const QString& name : DemoFileNames()) {
        before[name] = ReadFile(QStringLiteral("Ashen Crown/") + name);
    }
    Click("buttonExport");
    EXPECT_TRUE(reporter_.messages.isEmpty());
    for (const QString& name : DemoFileNames()) {
        const QByteArray text = ReadFile(QStringLiteral("Ashen Crown/") + name + ".txt");
        // FF FE is the byte order mark of little-endian UTF-16.
        EXPECT_TRUE(text.startsWith("\xFF\xFE")) << name.toStdString();
    }
    EXPECT_EQ(Rows(), DemoFileNames());  // the list is not refreshed

    // Import asks for a confirmation first (message 0), and its result follows as message 1.
    reporter_.answers.push_back(true);
    Click("buttonImport");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("危険な機能"));
    // Nothing changed: no record, and the dialog says so.
    EXPECT_EQ(reporter_.messages[1].text, NothingChangedText());
    for (const QString& name : DemoFileNames()) {
        EXPECT_EQ(ReadFile(QStringLiteral("Ashen Crown/") + name), before[name])
            << name.toStdString();
    }
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, ImportAnsweredNoChangesNothing) {
    // The data file holds "hi" and the text file "xy", both in UTF-16, so an import that ran
    // despite the No would change the bytes. The lengths are given (16 and 10) because the zero
    // bytes would otherwise end the strings early.
    const QByteArray data("\x05\x00\x00\x00\x2A\x00\x00\x00\x02\x00\x00\x00h\x00i\x00", 16);
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), data);
    QByteArray text(
        "\xFF\xFE"
        "x\x00y\x00\r\x00\n\x00",
        10);
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat.txt"), text);
    reporter_.answers.push_back(false);
    Open();
    Click("buttonImport");
    EXPECT_EQ(reporter_.messages.size(), 2);  // the packer notice, then the question
    EXPECT_EQ(ReadFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat")), data);
}

TEST_F(MainDlgTest, AboutRunsModallyAndEnds) {
    Open();
    dialog_->show();
    QString caption;
    bool isAbout = false;
    bool iconShown = false;
    QString nameText;
    // The click below returns only after the About dialog has closed. The handler therefore stores
    // what it sees in local variables, and the checks follow afterwards.
    WhenModalDialogShows([&](QDialog* d) {
        caption = d->windowTitle();
        isAbout = qobject_cast<CAboutDlg*>(d) != nullptr;
        QLabel* icon = d->findChild<QLabel*>(QStringLiteral("labelIcon"));
        iconShown = icon != nullptr && !icon->pixmap().isNull();
        QLabel* name = d->findChild<QLabel*>(QStringLiteral("labelName"));
        nameText = name != nullptr ? name->text() : QString();
        // Return has to close the dialog, or the click would not come back.
        QTest::keyClick(d, Qt::Key_Return);
    });
    Click("buttonAbout");
    EXPECT_TRUE(isAbout);
    EXPECT_EQ(caption, QStringLiteral("About"));
    EXPECT_FALSE(dialog_->windowIcon().isNull());
    EXPECT_TRUE(iconShown);
    EXPECT_EQ(nameText, QStringLiteral("Lorewright Beta 3\n\n"));
    // The main dialog is still open, so its exit code has not been set to 1 or 2.
    EXPECT_EQ(dialog_->ExitCode(), 0);
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgTest, SetupButtonOpensTheSetupDialogAndLeavesTheList) {
    InstallPacker();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "x");
    Open();
    dialog_->show();
    bool isSetup = false;
    WhenModalDialogShows([&](QDialog* d) {
        isSetup = qobject_cast<CInitDlg*>(d) != nullptr && d->windowTitle() == "初期設定";
        d->reject();
    });
    Click("buttonSetup");
    EXPECT_TRUE(isSetup);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0001-0001_1_1.dat")});
    EXPECT_EQ(Current(), Root());
}

// The first-run offer: the set-up dialog opens by itself once, shortly after
// the main dialog, only with the packer present and no settings file.
struct OfferCase {
    bool packer;
    bool settings;
    bool offered;
};

// Used as the test name, for example "PackerNoSettings" for a packer without settings, so it may
// hold only letters, digits and underscores.
std::string OfferName(const OfferCase& c) {
    return std::string(c.packer ? "Packer" : "NoPacker") + (c.settings ? "Settings" : "NoSettings");
}
// Lets GoogleTest print a readable name in failure messages instead of the raw bytes of the
// struct.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << OfferName(c);
}

// Built on MainDlgTest to reuse its helpers, with the parameter interface added for TEST_P.
class FirstRunOfferTest : public MainDlgTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(FirstRunOfferTest, OffersOnlyOnAFirstRunWithThePacker) {
    const OfferCase c = GetParam();
    // The fixture's SetUp has already written this file, so it has to go before a first run can be
    // played.
    QFile::remove(PathOf(QStringLiteral("Lorewright.ini")));
    if (c.packer) {
        InstallPacker();
    }
    if (c.settings) {
        WriteSettingsFile();
    }
    int offers = 0;
    auto closeSetup = [&](QDialog* d) {
        // Only the set-up dialog counts. Any other dialog is closed as well but leaves the count
        // at 0.
        offers += qobject_cast<CInitDlg*>(d) != nullptr ? 1 : 0;
        d->reject();
    };
    Open();
    dialog_->show();
    if (c.offered) {
        WhenModalDialogShows(closeSetup);
    }
    // The offer comes from the event loop some time after the dialog is shown, so the test has to
    // let the loop run before it counts.
    QTest::qWait(400);
    EXPECT_EQ(offers, c.offered ? 1 : 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Current(), Root());
}

// The values are packer, settings, offered. Only a packer without a settings file leads to an
// offer.
INSTANTIATE_TEST_SUITE_P(Cases, FirstRunOfferTest,
                         ::testing::Values(OfferCase{true, false, true},
                                           OfferCase{true, true, false},
                                           OfferCase{false, false, false}),
                         [](const auto& info) { return OfferName(info.param); });

// The exit code is 1 for OK and 2 for Cancel; 0 means the dialog has not been closed.
struct KeyCase {
    const char* focus;  // object name of the widget with the focus
    Qt::Key key;
    int exitCode;
};

// Any key other than Return and Enter is named Escape, so a case with a further key needs its own
// branch here.
std::string KeyName(const KeyCase& c) {
    const char* key = c.key == Qt::Key_Return  ? "Return"
                      : c.key == Qt::Key_Enter ? "Enter"
                                               : "Escape";
    return std::string(c.focus) + "_" + key;
}
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << KeyName(c);
}

class CloseKeyTest : public MainDlgTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CloseKeyTest, EnterIsOkAndEscIsCancel) {
    const KeyCase c = GetParam();
    WriteFile(QStringLiteral("Ashen Crown/0001-0001_1_1.dat"), "x");
    Open();
    dialog_->show();
    // The window has to be on the screen before a widget in it can take the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    QSignalSpy closed(dialog_.get(), &CMainDlg::Closed);
    QWidget* focus = dialog_->findChild<QWidget*>(QLatin1String(c.focus));
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    QTest::keyClick(focus, c.key);
    ASSERT_EQ(closed.count(), 1);
    // The first index is the emission, the second the argument of the signal. The signal and
    // `ExitCode()` have to give the same value.
    EXPECT_EQ(closed[0][0].toInt(), c.exitCode);
    EXPECT_EQ(dialog_->ExitCode(), c.exitCode);
    EXPECT_FALSE(dialog_->isVisible());
}

// Return and the keypad's Enter are separate keys in Qt, so both are tried. Esc is also tried on a
// button, where Enter would click the button instead of closing the dialog.
INSTANTIATE_TEST_SUITE_P(Cases, CloseKeyTest,
                         ::testing::Values(KeyCase{"listFiles", Qt::Key_Return, 1},
                                           KeyCase{"listFiles", Qt::Key_Enter, 1},
                                           KeyCase{"tabEditions", Qt::Key_Return, 1},
                                           KeyCase{"listFiles", Qt::Key_Escape, 2},
                                           KeyCase{"buttonExport", Qt::Key_Escape, 2}),
                         [](const auto& info) { return KeyName(info.param); });

// The exception to Enter meaning OK: with the focus on a button, Enter opens that button's dialog,
// and the main dialog must not report that it closed.
TEST_F(MainDlgTest, EnterOnAPushButtonClicksIt) {
    Open();
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    QSignalSpy closed(dialog_.get(), &CMainDlg::Closed);
    bool aboutShown = false;
    WhenModalDialogShows([&](QDialog* d) {
        aboutShown = qobject_cast<CAboutDlg*>(d) != nullptr;
        d->reject();
    });
    Button("buttonAbout")->setFocus();
    QTest::keyClick(Button("buttonAbout"), Qt::Key_Return);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(MainDlgTest, CloseBoxIsCancel) {
    Open();
    dialog_->show();
    QSignalSpy closed(dialog_.get(), &CMainDlg::Closed);
    // Goes the same way as the window's close box and has to give the same code as Esc.
    dialog_->close();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].toInt(), 2);
}

// Progress and action are kept apart. The separator appears only while both are set: "a" alone,
// then both joined with the progress in front, then "p" alone once the action is cleared.
TEST_F(MainDlgTest, StatusLineShowsProgressThenTheLastAction) {
    Open();
    EXPECT_EQ(dialog_->StatusText(), QString());
    dialog_->SetActionText(QStringLiteral("a"));
    EXPECT_EQ(dialog_->StatusText(), QStringLiteral("a"));
    dialog_->SetProgressText(QStringLiteral("p"));
    EXPECT_EQ(dialog_->StatusText(), QStringLiteral("p　｜　a"));
    dialog_->SetActionText(QString());
    EXPECT_EQ(dialog_->StatusText(), QStringLiteral("p"));
}

TEST_F(MainDlgTest, SizesComeFromDialogUnits) {
    Open();
    // The base units depend on the font, so the expected pixels are worked out from the dialog's
    // own font and not written down as fixed numbers.
    const QSize base = DialogBaseUnits(dialog_->font());
    // The template's 299 x 283, 18 units below it for each of the three rows of
    // edition-wide buttons and 12 for the status line.
    EXPECT_EQ(dialog_->size(), DialogUnitsToPixels(QRect(0, 0, 299, 349), base).size());
    EXPECT_EQ(Button("buttonAbout")->geometry(),
              DialogUnitsToPixels(QRect(234, 258, 50, 14), base));
    EXPECT_EQ(List()->geometry(), DialogUnitsToPixels(QRect(12, 24, 205, 243), base));
}

// Across, a unit is a quarter of the base width; down, an eighth of the base height. 299 units at
// base 6 give 299 * 6 / 4 = 448.5, so 449, and 283 at base 12 give 424.5, so 425: halves round up.
// The 1, 1, 1, 1 case shows that width and height are scaled by themselves. Each gives 1.5, so 2,
// whereas rounding the edges at 1.5 and 3 would leave a width of 1.
TEST(DialogUnits, QuartersAndEighthsOfTheBaseUnitsRounded) {
    struct Case {
        QRect units;
        QSize base;
        QRect pixels;
    };
    const Case cases[] = {
        {QRect(0, 0, 299, 283), QSize(6, 12), QRect(0, 0, 449, 425)},
        {QRect(234, 258, 50, 14), QSize(6, 12), QRect(351, 387, 75, 21)},
        {QRect(6, 6, 216, 270), QSize(7, 13), QRect(11, 10, 378, 439)},
        {QRect(1, 1, 1, 1), QSize(6, 12), QRect(2, 2, 2, 2)},
        {QRect(0, 0, 0, 0), QSize(6, 12), QRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.units, c.base), c.pixels);
    }
}

}  // namespace
