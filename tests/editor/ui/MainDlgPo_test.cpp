// The main dialog's PO Export... and PO Import... buttons: a thin check that
// they reach the PO exchange through the file chooser and the reporter.
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "Messages.h"
#include "PoExchange.h"
#include "WorkFolderFixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Drives the PO buttons of a real main dialog in a temporary program folder, from their place and
// enabled state to a full export and import. The scripted chooser supplies the file names and the
// scripted reporter the answers, both queued before the click. The round trip edits the exported
// file as a translator would and checks that just that change reaches the data file. Cancelled
// dialogs and an unreadable PO file must leave the data file as it was.
const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

class MainDlgPoTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        InstallPacker();  // no packer notice at opening
        WriteSettingsFile();
    }
    void Open() { dialog_ = std::make_unique<CMainDlg>(&reporter_, &chooser_); }
    QPushButton* Button(const char* name) const {
        QPushButton* button = dialog_->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // "one" equals its original and "zwei" differs from "two", so an export has to count two
    // texts, one of them translated.
    void WriteEdition() {
        WriteFile(kData, fixture::SixByteKeyFile({"one", "zwei"}));
        WriteFile(kData + ".org", fixture::SixByteKeyFile({"one", "two"}));
    }

    std::unique_ptr<CMainDlg> dialog_;
};

TEST_F(MainDlgPoTest, ButtonsFollowTheListBetweenExportAndAbout) {
    Open();
    EXPECT_EQ(Button("buttonPoExport")->text(), QStringLiteral("PO Export..."));
    EXPECT_EQ(Button("buttonPoImport")->text(), QStringLiteral("PO Import..."));
    // Compares positions instead of fixed coordinates: the buttons must run downwards as Export,
    // PO Export, PO Import, About, with PO Export at the same left edge as Export.
    const int exportY = Button("buttonExport")->y();
    EXPECT_LT(exportY, Button("buttonPoExport")->y());
    EXPECT_LT(Button("buttonPoExport")->y(), Button("buttonPoImport")->y());
    EXPECT_LT(Button("buttonPoImport")->y(), Button("buttonAbout")->y());
    EXPECT_EQ(Button("buttonPoExport")->x(), Button("buttonExport")->x());
    EXPECT_FALSE(Button("buttonPoExport")->isEnabled());  // the placeholder row
    EXPECT_FALSE(Button("buttonPoImport")->isEnabled());

    // Written after opening, so the buttons stay disabled until the list is read again.
    WriteEdition();
    dialog_->RefreshDataFileList(dialog_->SelectedEdition());
    EXPECT_TRUE(Button("buttonPoExport")->isEnabled());
    EXPECT_TRUE(Button("buttonPoImport")->isEnabled());
}

TEST_F(MainDlgPoTest, ExportThenImportThroughTheDialog) {
    WriteEdition();
    Open();
    const QString po = PathOf(QStringLiteral("ashen.po"));
    chooser_.paths.push_back(po);
    Click("buttonPoExport");
    // value(0) gives an empty list when no dialog was asked for, so a broken button fails this
    // comparison instead of stopping the program as an index out of range could.
    EXPECT_EQ(chooser_.askedFilters.value(0),
              (QStringList{"PO ファイル (*.po)", "すべてのファイル (*.*)"}));
    EXPECT_EQ(chooser_.askedSuffixes.value(0), QStringLiteral("po"));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].caption, QString());
    EXPECT_TRUE(reporter_.messages[0].text.startsWith(QStringLiteral(
        "2件のテキストをPOファイルに書き出しました（うち翻訳済み1件、要確認0件）。")));
    EXPECT_TRUE(dialog_->StatusText().contains(QStringLiteral("POエクスポート: 2件")));
    EXPECT_EQ(Current(), Root());

    QByteArray text = ReadFile(QStringLiteral("ashen.po"));
    EXPECT_TRUE(text.contains("\"Language: ja\\n\"\n")) << text.toStdString();
    // An untranslated text is exported with an empty msgstr. This has to be an assertion: if the
    // entry looked different, the replacement below would silently change nothing.
    ASSERT_TRUE(text.contains("msgid \"one\"\nmsgstr \"\"\n"));
    text.replace("msgid \"one\"\nmsgstr \"\"\n", "msgid \"one\"\nmsgstr \"eins\"\n");
    WriteFile(QStringLiteral("ashen.po"), text);
    // Clears the export's message, so that index 0 is the import's question and index 1 its
    // result.
    reporter_.messages.clear();
    reporter_.answers.push_back(true);
    chooser_.paths.push_back(po);
    Click("buttonPoImport");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[0].text, messages::ImportQuestion());
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("危険な機能"));
    // The entry for "two" came back unchanged, so one text is counted as changed, not two.
    EXPECT_TRUE(reporter_.messages[1].text.startsWith(
        QStringLiteral("1件のテキストを変更し、1個のファイルに書き込みました。")));
    EXPECT_EQ(ReadFile(kData), fixture::SixByteKeyFile({"eins", "zwei"}));
    EXPECT_TRUE(dialog_->StatusText().contains(QStringLiteral("POインポート: 1件変更")));
}

TEST_F(MainDlgPoTest, CancelledFileDialogsDoNothing) {
    WriteEdition();
    Open();
    Click("buttonPoExport");
    Click("buttonPoImport");
    // Both choosers were reached. With no path queued each counts as cancelled, and the import
    // then ends before its question.
    EXPECT_EQ(chooser_.askedFilters.size(), 2);
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_FALSE(dialog_->StatusText().contains(QStringLiteral("PO")));
    EXPECT_EQ(ReadFile(kData), fixture::SixByteKeyFile({"one", "zwei"}));
}

TEST_F(MainDlgPoTest, UnreadablePoFileIsAnError) {
    WriteEdition();
    // The quote after x is missing, so the msgid string never ends and the file cannot be parsed.
    WriteFile(QStringLiteral("broken.po"), "msgid \"x\nmsgstr \"\"\n");
    Open();
    chooser_.paths.push_back(PathOf(QStringLiteral("broken.po")));
    // The question comes before the file is read: the Yes is used first, and the error is
    // therefore the second message.
    reporter_.answers.push_back(true);
    Click("buttonPoImport");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[1].caption, QStringLiteral("エラー"));
    EXPECT_TRUE(
        reporter_.messages[1].text.startsWith(QStringLiteral("POファイルを読み込めません。")));
    // The failed read must not write anything, even though the user had agreed to the import.
    EXPECT_EQ(ReadFile(kData), fixture::SixByteKeyFile({"one", "zwei"}));
}

}  // namespace
