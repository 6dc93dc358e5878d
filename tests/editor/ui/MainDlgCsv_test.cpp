// The main dialog's CSV Export... and CSV Import... buttons: a thin check that
// they reach the spreadsheet exchange through the file chooser and the
// reporter, and that the list shows the imported texts.
#include "CsvRows.h"
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "WorkFolderFixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Drives the CSV buttons of a real main dialog against a temporary program folder, with a scripted
// file chooser and reporter in place of the user. Paths and answers are queued before each click,
// and the outcome is then read from the reporter's messages, the status line and the files on
// disk. The export must come first in the round trip, because the import reads back the same file
// with one cell changed.
const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

class MainDlgCsvTest : public ProgramFolderTest {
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
    // The data file and its .org differ in the second text, so the edition holds one untranslated
    // text ("one") and one translated text ("two" to "zwei").
    void WriteEdition() {
        WriteFile(kData, fixture::SixByteKeyFile({"one", "zwei"}));
        WriteFile(kData + ".org", fixture::SixByteKeyFile({"one", "two"}));
    }

    std::unique_ptr<CMainDlg> dialog_;
};

TEST_F(MainDlgCsvTest, ExportThenImportThroughTheButtons) {
    Open();
    EXPECT_EQ(Button("buttonCsvExport")->text(), QStringLiteral("CSV Export..."));
    EXPECT_EQ(Button("buttonCsvImport")->text(), QStringLiteral("CSV Import..."));
    WriteEdition();
    // The edition was written after the dialog opened, so the list has to be read again before the
    // export button can be enabled.
    dialog_->RefreshDataFileList(dialog_->SelectedEdition());
    ASSERT_TRUE(Button("buttonCsvExport")->isEnabled());

    const QString csv = PathOf(QStringLiteral("ashen.csv"));
    chooser_.paths.push_back(csv);
    Click("buttonCsvExport");
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              u"2件のテキストをCSVファイルに書き出しました（1ファイル）。"_qs);
    EXPECT_TRUE(dialog_->StatusText().contains(u"CSVエクスポート: 2件"_qs));

    CsvRows read = ParseCsvRows(ReadFile(QStringLiteral("ashen.csv")));
    // Three rows are one heading row plus one for each of the two texts, so rows[1] is the text
    // "one".
    ASSERT_TRUE(read.ok && read.rows.size() == 3);
    // Column 3 holds the text that the import takes over: changing it turns "one" into "eins",
    // while the second row still matches the data file and is not counted.
    read.rows[1][3] = QStringLiteral("eins");
    WriteFile(QStringLiteral("ashen.csv"), WriteCsvRows(read.rows));
    reporter_.messages.clear();
    // The import asks before it writes. This answer is for that question, which is messages[0];
    // the result is messages[1].
    reporter_.answers.push_back(true);
    chooser_.paths.push_back(csv);
    Click("buttonCsvImport");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[1].text,
              u"CSVの変更を1件のテキスト（1ファイル）に取り込みました。"_qs);
    EXPECT_EQ(ReadFile(kData), fixture::SixByteKeyFile({"eins", "zwei"}));
    EXPECT_TRUE(dialog_->StatusText().contains(u"CSVインポート: 1件"_qs));
}

TEST_F(MainDlgCsvTest, CancelledFileDialogsDoNothing) {
    WriteEdition();
    Open();
    Click("buttonCsvExport");
    Click("buttonCsvImport");
    // No path was queued, which counts as a cancel. The recorded dialogs prove that both clicks
    // got as far as the chooser, so the silence checked below is not that of a dead button.
    EXPECT_EQ(chooser_.askedDialogs, (QStringList{"save", "open"}));
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_FALSE(dialog_->StatusText().contains(QStringLiteral("CSV")));
}

}  // namespace
