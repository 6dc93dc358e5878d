// The main dialog where the translator's eye is: the problems counted before
// an archive is packed, the tables that hold only Latin-1, one story from PO
// Import, offers owned by the main dialog, and a status line that every action
// replaces.
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "SelectTextDlgDriver.h"
#include "StateFile.h"
#include "StorableText.h"
#include "TextChecks.h"
#include "WorkFolder.h"
#include "WorkFolderFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr char kName[] = "0001-0002_3_4.dat";
const QString kEdition = QStringLiteral("Ashen Crown");

class MainDlgAnswersTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        InstallPacker();
    }
    static QString InEdition(const QString& name) { return kEdition + "/" + name; }
    void WriteEdition(const QStringList& current, const QStringList& original) {
        WriteFile(InEdition(kName), fixture::SixByteKeyFile(current));
        WriteFile(InEdition(kName) + ".org", fixture::SixByteKeyFile(original));
    }
    static void Click(CMainDlg& dialog, const char* button) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    }
};

// What a message box showed before the test answered it.
struct SeenBox {
    QString text;
    QWidget* owner = nullptr;
    QPoint centre;
};

// Answers the next message box with `key`, or with the button `button` when
// it is not NoButton, and records what it showed.
std::shared_ptr<ModalPoll> AnswerBox(SeenBox& seen, QMessageBox::StandardButton button,
                                     std::function<void()> first = {}) {
    return WhenModalDialogShows([&seen, button, first](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "not a message box";
            dialog->done(0);
            return;
        }
        seen.text = box->text();
        seen.owner = box->parentWidget();
        seen.centre = box->frameGeometry().center();
        if (first) {
            first();
        }
        if (button == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            box->button(button)->click();
        }
    });
}

// The gate asks in a message box of the main dialog's own; Enter answers No
// and nothing is packed, Yes goes on to the file dialog and the archive.
TEST_F(MainDlgAnswersTest, SaveCffNamesTheProblemsFirstAndEnterAnswersNo) {
    WriteEdition({"", "B", "c"}, {"a", "b", "c"});
    const struct {
        const char* name;
        QMessageBox::StandardButton button;  // NoButton: Enter
        bool saved;
    } cases[] = {{"Enter", QMessageBox::NoButton, false}, {"Yes", QMessageBox::Yes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = PathOf(QStringLiteral("out-%1.cff").arg(c.name));
        chooser_.paths = {archive};
        chooser_.askedDialogs.clear();
        CMainDlg dialog(nullptr, &chooser_);
        dialog.show();
        SeenBox seen;
        auto poll = AnswerBox(seen, c.button);
        Click(dialog, "buttonSave");
        EXPECT_TRUE(poll->answered);
        EXPECT_EQ(seen.text, QStringLiteral("問題のあるテキストが1件あります（1ファイル）。"
                                            "このまま保存しますか？\n\n%1:1 %2")
                                 .arg(kName, CheckKindText(CheckKind::Empty)));
        EXPECT_EQ(seen.owner, &dialog);
        EXPECT_EQ(chooser_.askedDialogs.size(), c.saved ? 1 : 0);
        EXPECT_EQ(QFile::exists(archive), c.saved);
        EXPECT_EQ(dialog.StatusText().contains(QStringLiteral("に保存しました")), c.saved)
            << dialog.StatusText().toStdString();
    }
}

// Texts marked 要確認 stop the save as problems do, Enter answering No.
TEST_F(MainDlgAnswersTest, SaveCffNamesTheTextsToReview) {
    WriteEdition({"a", "B", "c"}, {"a", "b", "c"});
    EntryStates states;
    states.SetMark(2, EntryMark::Review, "c");
    ASSERT_TRUE(WriteStateFile(StateFilePathOf(PathOf(InEdition(kName))), states));
    chooser_.paths = {PathOf("review.cff")};
    CMainDlg dialog(nullptr, &chooser_);
    dialog.show();
    SeenBox seen;
    auto poll = AnswerBox(seen, QMessageBox::NoButton);
    Click(dialog, "buttonSave");
    EXPECT_TRUE(poll->answered);
    EXPECT_EQ(seen.text, QStringLiteral("要確認のテキストが1件あります（1ファイル）。"
                                        "このまま保存しますか？\n\n%1:3 要確認")
                             .arg(kName));
    EXPECT_TRUE(chooser_.askedDialogs.isEmpty());
    EXPECT_FALSE(QFile::exists(PathOf("review.cff")));
    EXPECT_TRUE(dialog.StatusText().endsWith(
        QStringLiteral("要確認のテキストがあるため、cffを保存しませんでした")))
        << dialog.StatusText().toStdString();
}

TEST_F(MainDlgAnswersTest, SaveCffWithoutProblemsAsksNothingAndTheListCountsThem) {
    WriteEdition({"a", "B", "c"}, {"a", "b", "c"});
    WriteFile(InEdition("0002-0001_0_0.dat"), fixture::SixByteKeyFile({"", "%d"}));
    WriteFile(InEdition("0002-0001_0_0.dat.org"), fixture::SixByteKeyFile({"x", "%s"}));
    {
        CMainDlg dialog(&reporter_, &chooser_);
        dialog.WaitForProgress();
        EXPECT_EQ(dialog.FileList()->topLevelItem(0)->text(1), QStringLiteral("1 / 3"));
        EXPECT_EQ(dialog.FileList()->topLevelItem(1)->text(1), QStringLiteral("2 / 2 ⚠2"));
        EXPECT_TRUE(dialog.StatusText().startsWith(
            QStringLiteral("翻訳済み: 3 / 5 (60.0%)  要確認: 0　⚠問題: 2件")))
            << dialog.StatusText().toStdString();
    }
    QFile::remove(PathOf(InEdition("0002-0001_0_0.dat")));
    QFile::remove(PathOf(InEdition("0002-0001_0_0.dat.org")));
    CMainDlg dialog(&reporter_, &chooser_);
    chooser_.paths = {PathOf("clean.cff")};
    Click(dialog, "buttonSave");
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(PathOf("clean.cff")));
}

// The demonstration archive's tagged-run tables are the ones marked.
TEST_F(MainDlgAnswersTest, TheListMarksTheTablesThatHoldOnlyLatin1) {
    const QString archive = PathOf("demo.cff");
    ASSERT_TRUE(WriteDemoArchiveFile(archive, 0));
    chooser_.paths = {archive};
    CMainDlg dialog(&reporter_, &chooser_);
    Click(dialog, "buttonLoad");
    dialog.WaitForProgress();
    QTreeWidget* list = dialog.FileList();
    ASSERT_EQ(list->topLevelItemCount(), lwdemo::kDemoTableCount);
    int marked = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const bool tagged =
            LoadTablePair(PathOf(kEdition), item->text(0)).current.Kind == TaggedRun;
        SCOPED_TRACE(item->text(0).toStdString());
        EXPECT_EQ(item->toolTip(0), tagged ? Latin1OnlyText() : QString());
        EXPECT_EQ(item->toolTip(1), tagged ? Latin1OnlyText() : QString());
        EXPECT_EQ(!item->icon(0).isNull(), tagged);
        marked += tagged ? 1 : 0;
    }
    EXPECT_EQ(marked, lwdemo::kDemoTableCount / 5);
    EXPECT_EQ(Latin1OnlyText(),
              QStringLiteral("このファイルには U+0000–U+00FF の文字しか保存できません"));
}

// A refused file is named with its message and character, and the status line
// tells the same story as the summary.
TEST_F(MainDlgAnswersTest, PoImportTellsOneStory) {
    const QString tagged = QStringLiteral("0001-0002_3_6.dat");
    const QByteArray bytes =
        QByteArray::fromHex("36010000 42010000010203040506 4800 4301 0000010203040506 4900");
    WriteFile(InEdition(tagged), bytes);
    WriteFile(InEdition(tagged) + ".org", bytes);
    WriteFile("in.po",
              "msgctxt \"0001-0002_3_6.dat:2\"\nmsgid \"I\"\nmsgstr \"日本…\"\n\n"
              "msgctxt \"0001-0002_3_6.dat:9\"\nmsgid \"Z\"\nmsgstr \"z\"\n");
    chooser_.paths = {PathOf("in.po")};
    reporter_.answers = {true};
    CMainDlg dialog(&reporter_, &chooser_);
    Click(dialog, "buttonPoImport");
    // The message the file cannot store stays out on its own (the file takes
    // the rest), and the summary and the status line count it.
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_TRUE(reporter_.messages[1].text.contains(
        QStringLiteral("このファイルに保存できない文字を含むため除外: 1件")))
        << reporter_.messages[1].text.toStdString();
    EXPECT_TRUE(dialog.StatusText().endsWith(QStringLiteral(
        "POインポート: 0件変更、0ファイル保存、除外2件（該当なし1件、保存できない文字1件）")))
        << dialog.StatusText().toStdString();
}

// The restore offer stands over the main dialog, not in a corner of the
// screen, and names the file whose changes it would bring back.
TEST_F(MainDlgAnswersTest, TheRestoreOfferIsOwnedByTheMainDialogAndNamesTheFile) {
    WriteEdition({"a", "b"}, {"a", "b"});
    WriteFile(InEdition(kName) + ".canceled", fixture::SixByteKeyFile({"a", "kept"}));
    QFile data(PathOf(InEdition(kName)));
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    ASSERT_TRUE(data.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                 QFileDevice::FileModificationTime));
    data.close();
    CMainDlg dialog(nullptr, &chooser_);
    dialog.resize(dialog.size());
    dialog.move(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SeenBox seen;
    bool selectionShown = false;
    // The selection dialog comes once the offer has been answered.
    auto poll = AnswerBox(seen, QMessageBox::NoButton, [&] {
        WhenModalDialogShows([&](QDialog* selection) {
            selectionShown = true;
            selection->reject();
        });
    });
    emit dialog.FileList()->itemDoubleClicked(dialog.FileList()->topLevelItem(0), 0);
    EXPECT_TRUE(poll->answered);
    EXPECT_TRUE(selectionShown);
    EXPECT_EQ(seen.owner, &dialog);
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("前回キャンセルした変更を復元しますか？")));
    EXPECT_TRUE(seen.text.contains(QString::fromLatin1(kName) + ".canceled"));
    const QPoint offset = seen.centre - dialog.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

// The set-up says what it made on the status line too.
TEST_F(MainDlgAnswersTest, TheSetUpSaysWhatItMadeOnTheStatusLine) {
    const QString archive = PathOf("demo.cff");
    ASSERT_TRUE(WriteDemoArchiveFile(archive, lwdemo::kAshenCrownSize));
    WriteFile(InEdition(kName), fixture::SixByteKeyFile({"x"}));
    CMainDlg dialog(&reporter_, &chooser_);
    chooser_.paths = {archive};
    auto poll = WhenModalDialogShows([](QDialog* setup) {
        QTest::mouseClick(setup->findChild<QPushButton*>("buttonAshenCrown"), Qt::LeftButton);
        setup->done(0);
    });
    Click(dialog, "buttonSetup");
    EXPECT_TRUE(poll->answered);
    EXPECT_TRUE(dialog.StatusText().endsWith(
        QStringLiteral("Ashen Crown: 21個の原文ファイルを作成しました")))
        << dialog.StatusText().toStdString();
}

// A message about a canceled file goes with the next action: here the save
// that follows it, then an export.
TEST_F(MainDlgAnswersTest, EveryActionReplacesTheStatusLine) {
    WriteEdition({"a", "b"}, {"a", "b"});
    CMainDlg dialog(&reporter_, &chooser_);
    const auto openAndThen = [&](std::function<void(QDialog*)> inside) {
        auto poll = WhenModalDialogShows(std::move(inside));
        emit dialog.FileList()->itemDoubleClicked(dialog.FileList()->topLevelItem(0), 0);
        EXPECT_TRUE(poll->answered);
    };
    const auto pasteThenPress = [](const char* button) {
        return [button](QDialog* selection) {
            QApplication::clipboard()->setText(QStringLiteral("new"));
            editing_test::Choose(*selection, 1, "貼り付け(&P)");
            QTest::mouseClick(selection->findChild<QPushButton*>(button), Qt::LeftButton);
        };
    };
    openAndThen(pasteThenPress("cancelButton"));
    EXPECT_TRUE(dialog.StatusText().contains(".canceled")) << dialog.StatusText().toStdString();
    openAndThen(pasteThenPress("saveButton"));
    EXPECT_FALSE(dialog.StatusText().contains(".canceled")) << dialog.StatusText().toStdString();
    EXPECT_TRUE(dialog.StatusText().endsWith(QString::fromLatin1(kName) + ": 保存しました（1件）"))
        << dialog.StatusText().toStdString();
    // A Save cff that fails answers too, and the saved message goes.
    chooser_.paths = {PathOf("no-such-folder/x.cff")};
    Click(dialog, "buttonSave");
    EXPECT_TRUE(dialog.StatusText().endsWith(QStringLiteral("x.cff に保存できませんでした")))
        << dialog.StatusText().toStdString();
}

}  // namespace
