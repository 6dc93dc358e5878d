/*
 * Drives CSV export and import on a work folder holding one data file and its ".org" originals,
 * with a scripted file chooser and a recording reporter standing in for the dialogs. Import tests
 * first export, rewrite the translation column, and then queue a path, and where needed an answer,
 * before they import. A chooser with no queued path acts as cancelled, and a question with no
 * queued answer acts as "no". Results are read from the returned status text, the recorded
 * messages, the file's bytes and the list of bulk operations.
 */
#include "CsvActions.h"
#include "BulkHistory.h"
#include "CsvRows.h"
#include "RecordingReporter.h"
#include "WorkFolderFixture.h"

#include <QDir>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");

// Eight entries: one to change, seven to be changed here after the export.
class CsvActionsTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA, SixByteKeyFile(Texts("t")));
        WriteFile(kA + ".org", SixByteKeyFile(Texts("o")));
        csv_ = QDir(Folder()).filePath("texts.csv");
    }
    static QStringList Texts(const QString& stem) {
        QStringList texts;
        for (int i = 1; i <= 8; ++i) {
            texts.append(stem + QString::number(i));
        }
        return texts;
    }
    QString Folder() const { return dir_.path(); }
    // Exports, then sets every translation of the CSV to "new N".
    void ExportAndEditEverything() {
        chooser_.paths.push_back(csv_);
        // A failed ASSERT in this helper ends only the helper, so the calling test would still run
        // on.
        ASSERT_FALSE(RunCsvExport(&reporter_, &chooser_, Folder()).isEmpty());
        CsvRows read = ParseCsvRows(ReadFile(csv_));
        ASSERT_TRUE(read.ok);
        // Row 0 is the header, so r equals the entry number: rows 1 to 8 get "new 1" to "new 8" in
        // column 3, the translation.
        for (qsizetype r = 1; r < read.rows.size(); ++r) {
            read.rows[r][3] = QStringLiteral("new %1").arg(r);
        }
        WriteFile(csv_, WriteCsvRows(read.rows));
        // Drops the export's own message, so that messages[0] is the first one of the import.
        reporter_.messages.clear();
    }
    RecordingReporter reporter_;
    ScriptedFileChooser chooser_;
    QString csv_;
};

TEST_F(CsvActionsTest, ExportAsksForACsvAndSaysWhatItWrote) {
    EXPECT_TRUE(RunCsvExport(&reporter_, &chooser_, Folder()).isEmpty());  // cancelled
    EXPECT_TRUE(reporter_.messages.isEmpty());
    chooser_.paths.push_back(csv_);
    EXPECT_EQ(RunCsvExport(&reporter_, &chooser_, Folder()), u"CSVエクスポート: 8件"_qs);
    EXPECT_EQ(chooser_.askedDialogs, (QStringList{"save", "save"}));
    // Index 1 is the second dialog, as the cancelled one was recorded too.
    EXPECT_EQ(chooser_.askedFilters.value(1),
              (QStringList{u"CSV ファイル (*.csv)"_qs, u"すべてのファイル (*.*)"_qs}));
    EXPECT_EQ(chooser_.askedSuffixes.value(1), "csv");
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              u"8件のテキストをCSVファイルに書き出しました（1ファイル）。"_qs);
    EXPECT_TRUE(QFileInfo::exists(csv_));
}

TEST_F(CsvActionsTest, ImportAsksWithNoAsDefaultAndAnsweredNoWritesNothing) {
    ExportAndEditEverything();
    const QByteArray before = ReadFile(kA);
    chooser_.paths.push_back(csv_);
    EXPECT_TRUE(RunCsvImport(&reporter_, &chooser_, Folder()).isEmpty());
    EXPECT_EQ(chooser_.askedDialogs.last(), "open");
    // The question is the only message: a refused import gives no closing report.
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              u"CSVの変更を8件のテキスト（1ファイル）に取り込みます。よろしいですか？"_qs);
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_EQ(ReadFile(kA), before);
    EXPECT_TRUE(ListBulkOperations(Folder()).isEmpty());
}

TEST_F(CsvActionsTest, ImportSaysWhatWentInAndListsTheFirstStaleEntries) {
    ExportAndEditEverything();
    QStringList here = Texts("t");
    // Starts at 1 so that entry 1 keeps its exported text "t1"; entries 2 to 8 become "edited 2"
    // to "edited 8" and no longer match what the CSV was written from.
    for (int i = 1; i < 8; ++i) {
        here[i] = QStringLiteral("edited %1").arg(i + 1);
    }
    WriteFile(kA, SixByteKeyFile(here));
    chooser_.paths.push_back(csv_);
    reporter_.answers.push_back(true);
    EXPECT_EQ(RunCsvImport(&reporter_, &chooser_, Folder()), u"CSVインポート: 1件"_qs);
    ASSERT_EQ(reporter_.messages.size(), 2);
    // Of eight changed rows, seven are stale and one goes in. Five stale entries are named, No.2
    // to No.6, and the last line counts the other two.
    EXPECT_EQ(reporter_.messages[1].text,
              u"CSVの変更を1件のテキスト（1ファイル）に取り込みました。\n"
              "書き出し後に変更されたため取り込みませんでした（7件）:\n"
              "0001-0001_0_0.dat No.2\n0001-0001_0_0.dat No.3\n0001-0001_0_0.dat No.4\n"
              "0001-0001_0_0.dat No.5\n0001-0001_0_0.dat No.6\nほか2件"_qs);
    ASSERT_EQ(ListBulkOperations(Folder()).size(), 1);
    EXPECT_EQ(ListBulkOperations(Folder())[0].operation, QLatin1String(bulkop::kCsvImport));
}

TEST_F(CsvActionsTest, ARefusedCsvIsAnErrorAndNothingIsAsked) {
    ExportAndEditEverything();
    // The header stops before the "note" column. The answer queued below would accept a question,
    // so the unchanged file shows that the refusal comes first.
    WriteFile(csv_, "file,no,original,translation,state\r\n");
    chooser_.paths.push_back(csv_);
    reporter_.answers.push_back(true);
    EXPECT_TRUE(RunCsvImport(&reporter_, &chooser_, Folder()).isEmpty());
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(reporter_.messages[0].text,
              u"CSVファイルを取り込めません。何も変更しませんでした。\n"
              "line 1: the header lacks the column \"note\""_qs);
    EXPECT_EQ(ReadFile(kA), SixByteKeyFile(Texts("t")));
}

}  // namespace
