// The history of bulk operations from the main dialog: Import... and Load cff
// record the files they replace first, and "履歴..." takes an operation back,
// and then the restore too.
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "EditorState.h"
#include "HistoryActions.h"
#include "MainDlg.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A six-byte-key data file of `texts`, built byte by byte.
QByteArray DataFile(const QStringList& texts) {
    // Four fixed bytes open the file, and one record per text follows: a six-byte key, a four-byte
    // length and the characters. DataFile({"one", "two"}) is 4 + 2 * (6 + 4 + 6) = 36 bytes.
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        // The key is the text's index in one byte and five fixed bytes, so the second text gets 01
        // 00 00 00 03 00. The index has a single byte, so keys stay distinct for up to 256 texts.
        bytes.append(static_cast<char>(i)).append(QByteArray("\x00\x00\x00\x03\x00", 5));
        const auto length = static_cast<uint32_t>(texts[i].size());
        for (int b = 0; b < 4; ++b) {
            // The length is written low byte first and counts UTF-16 units, not bytes: "one" gives
            // 03 00 00 00 although its characters take six bytes.
            bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
        }
        for (const QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

QByteArray TextFile(const QStringList& texts) {
    // The mark of little-endian UTF-16, followed by each text and its CR LF, low byte first.
    // TextFile({"uno"}) is 2 + 2 * 5 = 12 bytes.
    QByteArray bytes("\xff\xfe", 2);
    for (const QString& text : texts) {
        for (const QChar c : text + QStringLiteral("\r\n")) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

// What the history dialog showed, row by row: "time|operation|files".
struct Shown {
    QStringList rows;
    QString restoreCaption;
};

class MainDlgHistoryTest : public ProgramFolderTest {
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
    }
    void Click(const char* name) {
        QTest::mouseClick(main_->findChild<QPushButton*>(name), Qt::LeftButton);
    }
    // Opens "履歴...", notes its rows, and restores row `restoreRow` (answering
    // the question Yes) unless it is -1; then closes it.
    Shown History(int restoreRow) {
        Shown shown;
        // The callback is registered before the click because the click returns only when the
        // history dialog has closed. That is also why it may fill the local result by reference.
        WhenModalDialogShows([&shown, restoreRow, this](QDialog* history) {
            auto* list = history->findChild<QTreeWidget*>("listOperations");
            auto* restore = history->findChild<QPushButton*>("buttonRestore");
            shown.restoreCaption = restore->text();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                // Column 0 is left out, so a row compares as two parts: an import that replaced
                // one file reads "Import...|1".
                shown.rows.append(item->text(1) + u'|' + item->text(2));
            }
            // The rows were read above, before this restore, so the result does not contain the
            // operation that the restore itself adds.
            if (restoreRow >= 0) {
                list->setCurrentItem(list->topLevelItem(restoreRow));
                // Queued just when a restore is going to ask, so no spare Yes is left over to
                // answer a later question.
                reporter_.answers.push_back(true);
                QTest::mouseClick(restore, Qt::LeftButton);
            }
            // Closing is needed in either case: the dialog is modal, and the click that opened it
            // would otherwise not return.
            QTest::mouseClick(history->findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
        });
        Click("buttonHistory");
        return shown;
    }
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainDlgHistoryTest, AnImportIsTakenBackAndSoIsTheRestore) {
    // The expected bytes are built independently of the editor, so both the import and the restore
    // are compared with known contents.
    const QByteArray before = DataFile({"one", "two"});
    const QByteArray imported = DataFile({"uno", "dos"});
    WriteFile(kData, before);
    WriteFile(kData + ".txt", TextFile({"uno", "dos"}));
    Open();
    QPushButton* button = main_->findChild<QPushButton*>("buttonHistory");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("履歴..."));
    EXPECT_TRUE(button->isEnabled());

    reporter_.answers.push_back(true);  // Import's question
    Click("buttonImport");
    ASSERT_EQ(ReadFile(kData), imported);

    // Row 0 is the newest operation, here the only one. Restoring it has to bring back the exact
    // bytes from before the import.
    Shown shown = History(0);
    EXPECT_EQ(shown.restoreCaption, QStringLiteral("元に戻す"));
    EXPECT_EQ(shown.rows, QStringList{QStringLiteral("Import...|1")});
    EXPECT_EQ(ReadFile(kData), before);
    // The last message is the restore's question, with No as its default; the outcome is told in
    // the status line instead.
    EXPECT_TRUE(reporter_.messages.last().text.contains(QStringLiteral("「Import...」の前の状態")))
        << reporter_.messages.last().text.toStdString();
    EXPECT_TRUE(reporter_.messages.last().noIsDefault);
    EXPECT_TRUE(main_->StatusText().contains(QStringLiteral("「Import...」の前の状態に戻しました")))
        << main_->StatusText().toStdString();

    // The restore is the newest operation, and can itself be taken back.
    shown = History(0);
    // Newest first: a restore does not remove the import from the list but is added above it as an
    // operation of its own.
    EXPECT_EQ(shown.rows,
              (QStringList{QStringLiteral("元に戻す|1"), QStringLiteral("Import...|1")}));
    // Taking the restore back returns to the state before it, which is the imported text.
    EXPECT_EQ(ReadFile(kData), imported);
    EXPECT_EQ(Current(), Root());
}

TEST_F(MainDlgHistoryTest, ARestoreAnsweredNoChangesNothing) {
    WriteFile(kData, DataFile({"one"}));
    WriteFile(kData + ".txt", TextFile({"uno"}));
    Open();
    // This one answer is used up by the import's question, so the restore below finds none and is
    // refused.
    reporter_.answers.push_back(true);
    Click("buttonImport");
    WhenModalDialogShows([](QDialog* history) {
        // The question is answered No (no answer scripted).
        QTest::mouseClick(history->findChild<QPushButton*>("buttonRestore"), Qt::LeftButton);
        QTest::mouseClick(history->findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    });
    Click("buttonHistory");
    // After No the imported text stays, and the import is still the single record: a refused
    // restore must not be entered in the history.
    EXPECT_EQ(ReadFile(kData), DataFile({"uno"}));
    EXPECT_EQ(ListBulkOperations(PathOf("Ashen Crown")).size(), 1);
}

TEST_F(MainDlgHistoryTest, LoadCffRecordsTheDataFilesItReplaces) {
    const QString demo = PathOf(QStringLiteral("demo.cff"));
    ASSERT_TRUE(WriteDemoArchiveFile(demo, lwdemo::kAshenCrownSize));
    // The name comes from the demo tables, so the file prepared here is one that the archive is
    // sure to replace.
    const QString first = QString::fromStdString(lwdemo::MakeDemoTables().front().fileName);
    WriteFile("Ashen Crown/" + first, "mine");
    chooser_.paths.push_back(demo);
    Open();
    reporter_.answers.push_back(true);  // Load's question
    Click("buttonLoad");
    // Makes sure the load did replace the file; without this, the check after the restore would
    // pass even if nothing had happened.
    ASSERT_NE(ReadFile("Ashen Crown/" + first), QByteArray("mine"));
    const Shown shown = History(0);
    // One file was in the edition before the load, so the record counts 1, and restoring it brings
    // back "mine".
    EXPECT_EQ(shown.rows, QStringList{QStringLiteral("Load cff|1")});
    EXPECT_EQ(ReadFile("Ashen Crown/" + first), QByteArray("mine"));
}

// Loading the archive the work folder already holds changes no file: no
// record, and the dialog says so.
TEST_F(MainDlgHistoryTest, ALoadThatChangesNothingRecordsNothingAndSaysSo) {
    const QString demo = PathOf(QStringLiteral("demo.cff"));
    ASSERT_TRUE(WriteDemoArchiveFile(demo, lwdemo::kAshenCrownSize));
    const QString first = QString::fromStdString(lwdemo::MakeDemoTables().front().fileName);
    WriteFile("Ashen Crown/" + first, "mine");
    // One path for each of the two loads, both of the same archive.
    chooser_.paths.push_back(demo);
    chooser_.paths.push_back(demo);
    Open();
    reporter_.answers.push_back(true);  // Load's question
    Click("buttonLoad");
    // The first load replaced "mine" and is recorded. This is the count that the second load must
    // not raise.
    ASSERT_EQ(ListBulkOperations(PathOf("Ashen Crown")).size(), 1);
    const QByteArray loaded = ReadFile("Ashen Crown/" + first);

    // The question is asked even when the archive turns out to match the folder, so the second
    // load needs an answer too.
    reporter_.answers.push_back(true);  // Load's question again
    Click("buttonLoad");
    EXPECT_EQ(ReadFile("Ashen Crown/" + first), loaded);
    EXPECT_EQ(ListBulkOperations(PathOf("Ashen Crown")).size(), 1);
    // The same sentence is expected in the message and as the whole status line, so no older
    // status text may remain around it.
    EXPECT_EQ(reporter_.messages.last().text, NothingChangedText());
    EXPECT_EQ(main_->StatusText(), NothingChangedText());
}

}  // namespace
