// A game update walked through the main dialog: work in an edition, set-up
// with the new archive (the old version is copied first), Load of the new
// archive (the question counts the work), and the carry-over from the copy.
#include "BulkHistory.h"
#include "CarryOverDlg.h"
#include "DataFile.h"
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "KeepVersion.h"
#include "MainDlg.h"
#include "OriginalFiles.h"
#include "StateFile.h"
#include "WorkFolder.h"
#include "WorkGuards.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kEdition = QStringLiteral("Ashen Crown");
const QString kNote = QStringLiteral("呪文名は用語集で確認すること");

class CarryOverWalkthroughTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        InstallPacker();
        WriteSettingsFile();
    }

    // The new game version: the first text of the first table reworded.
    void WriteNewArchive(const QString& path) {
        std::vector<lwdemo::DemoTable> tables = lwdemo::MakeDemoTables();
        QBuffer in;
        in.setData(reinterpret_cast<const char*>(tables[0].bytes.data()),
                   static_cast<qsizetype>(tables[0].bytes.size()));
        in.open(QIODevice::ReadOnly);
        TextTable table;
        ASSERT_EQ(ReadTextTable(nullptr, in, table), 1);
        reworded_ = table.At(0).Text;
        table.At(0).Text = reworded_.left(reworded_.size() - 1) + QStringLiteral("#");
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ASSERT_EQ(WriteTextTable(out, table), 1);
        tables[0].bytes.assign(out.data().begin(), out.data().end());
        const std::vector<uint8_t> bytes = lwdemo::MakeDemoArchive(tables, lwdemo::kAshenCrownSize);
        WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size())));
    }

    // Translates the first four entries of the first two files and marks one,
    // with a note.
    void Work(const QStringList& files) {
        for (int f = 0; f < 2; ++f) {
            const QString path = PathOf(kEdition + "/" + files[f]);
            TablePair pair = LoadTablePair(PathOf(kEdition), files[f]);
            for (int i = 0; i < 4; ++i) {
                pair.current.At(i).Text = QStringLiteral("訳%1-%2").arg(f).arg(i);
            }
            ASSERT_TRUE(SaveTextTableFile(path, pair.current));
        }
        EntryStates states;
        const QString original = LoadTablePair(PathOf(kEdition), files[0]).original.At(1).Text;
        states.SetMark(1, EntryMark::Review, original);
        states.SetNote(1, kNote, original);
        ASSERT_TRUE(WriteStateFile(StateFilePathOf(PathOf(kEdition + "/" + files[0])), states));
    }

    void Click(CMainDlg& main, const char* button) {
        QPushButton* b = main.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }

    void SetUpEdition(CMainDlg& main, const QString& archive) {
        chooser_.paths.push_back(archive);
        const auto poll = WhenModalDialogShows([](QDialog* setup) {
            setup->findChild<QPushButton*>(QStringLiteral("buttonAshenCrown"))->click();
            setup->accept();
        });
        Click(main, "buttonSetup");
        EXPECT_TRUE(poll->answered);
    }

    QString reworded_;
};

TEST_F(CarryOverWalkthroughTest, AGameUpdateKeepsTheWork) {
    const QString oldArchive = PathOf("old.cff");
    const QString newArchive = PathOf("new.cff");
    ASSERT_TRUE(WriteDemoArchiveFile(oldArchive, lwdemo::kAshenCrownSize));
    WriteNewArchive(newArchive);
    CMainDlg main(&reporter_, &chooser_);

    SetUpEdition(main, oldArchive);
    chooser_.paths.push_back(oldArchive);
    Click(main, "buttonLoad");
    const QStringList files = main.ListedDataFiles();
    ASSERT_EQ(files.size(), lwdemo::kDemoTableCount);
    Work(files);

    // Set-up with the new archive: replacing the originals is confirmed, and
    // the old version is copied before.
    reporter_.messages.clear();
    reporter_.answers = {true};
    SetUpEdition(main, newArchive);
    const QString copy = NewestKeptVersion(PathOf("versions"), kEdition);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(reporter_.Texts().contains(KeptVersionMessage(copy)));
    EXPECT_TRUE(QFileInfo::exists(copy + "/" + files[0] + ".state"));

    // Load counts the work and asks with No as the default.
    reporter_.messages.clear();
    reporter_.answers = {true};
    chooser_.paths.push_back(newArchive);
    Click(main, "buttonLoad");
    ASSERT_FALSE(reporter_.messages.isEmpty());
    EXPECT_EQ(reporter_.messages[0].text, LoadReplacesWorkQuestion(8, 2));
    EXPECT_TRUE(reporter_.messages[0].noIsDefault);
    EXPECT_EQ(LoadTablePair(PathOf(kEdition), files[0]).current.At(1).Text,
              LoadTablePair(PathOf(kEdition), files[0]).original.At(1).Text);

    // Carry-over from the copy, which the folder dialog starts at. No
    // browser opens the report here: the dialog says so, with its path.
    chooser_.askedStartPaths.clear();
    chooser_.paths.push_back(copy);
    reporter_.messages.clear();
    CarryCounts shown;
    QString report;
    QStringList opened;
    const auto poll = WhenModalDialogShows([&](QDialog* dialog) {
        auto* carry = qobject_cast<CCarryOverDlg*>(dialog);
        ASSERT_NE(carry, nullptr);
        carry->SetReportOpener([&](const QString& path) {
            opened.append(path);
            return false;
        });
        carry->WaitForPlan();
        shown = carry->Counts();
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("checkFuzzy")->isChecked());
        EXPECT_TRUE(
            dialog->findChild<QLabel*>("labelCounts")->text().contains("あいまい一致: 1件"));
        // Every line of the folders and the counts fits above the progress bar.
        for (const char* name : {"labelFolders", "labelCounts"}) {
            const QLabel* label = dialog->findChild<QLabel*>(name);
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
        }
        EXPECT_FALSE(dialog->findChild<QLineEdit*>("editReportPath")->isVisible());
        dialog->findChild<QPushButton*>("buttonYes")->click();
        report = carry->ReportPath();
        EXPECT_EQ(dialog->findChild<QLineEdit*>("editReportPath")->text(),
                  QDir::toNativeSeparators(report));
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("editReportPath")->isVisible());
        QPushButton* open = dialog->findChild<QPushButton*>("buttonOpenReport");
        EXPECT_TRUE(open->isVisible());
        open->click();
        dialog->findChild<QPushButton*>("buttonNo")->click();
    });
    Click(main, "buttonCarryOver");
    EXPECT_TRUE(poll->answered);
    EXPECT_EQ(chooser_.askedStartPaths, QStringList({copy}));
    // The demonstration lines repeat, but the other entries with the same
    // originals were untranslated in the old version too: nothing moves.
    EXPECT_EQ(shown.same, 7);
    EXPECT_EQ(shown.fuzzy, 1);
    EXPECT_EQ(shown.moved, 0);
    EXPECT_EQ(shown.unstorable, 0);
    EXPECT_EQ(shown.kept, 0);  // the state file Load left behind is no new work
    EXPECT_EQ(shown.unused, 0);
    EXPECT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(opened, QStringList({report}));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.contains(QDir::toNativeSeparators(report)));
    EXPECT_TRUE(
        reporter_.messages[0].text.startsWith(QStringLiteral("レポートを開けませんでした")));

    const TablePair first = LoadTablePair(PathOf(kEdition), files[0]);
    EXPECT_EQ(first.current.At(0).Text, QStringLiteral("訳0-0"));
    EXPECT_EQ(first.Status(0), EntryStatus::Review);  // the reworded one
    EXPECT_EQ(first.current.At(1).Text, QStringLiteral("訳0-1"));
    EXPECT_EQ(first.Status(1), EntryStatus::Review);  // its mark came along
    EXPECT_EQ(first.states.Note(1), kNote);           // and its note
    EXPECT_EQ(LoadTablePair(PathOf(kEdition), files[1]).current.At(3).Text,
              QStringLiteral("訳1-3"));
    // Only the worked files changed; no other text took a note or a mark.
    for (int f = 0; f < files.size(); ++f) {
        const TablePair pair = LoadTablePair(PathOf(kEdition), files[f]);
        int carried = 0;
        for (int i = 0; i < pair.current.Count(); ++i) {
            carried += pair.IsChanged(i) ? 1 : 0;
        }
        EXPECT_EQ(carried, f < 2 ? 4 : 0) << files[f].toStdString();
        EXPECT_EQ(pair.states.Size(), f == 0 ? 2 : 0) << files[f].toStdString();
    }

    // A second run finds nothing to do: it says so, offers no Yes, and
    // leaves no history record or report behind.
    const qsizetype records = ListBulkOperations(PathOf(kEdition)).size();
    const QStringList reports = QDir(PathOf(kEdition)).entryList({"carry-over-*.html"});
    chooser_.paths.push_back(copy);
    const auto second = WhenModalDialogShows([&](QDialog* dialog) {
        auto* carry = qobject_cast<CCarryOverDlg*>(dialog);
        ASSERT_NE(carry, nullptr);
        carry->WaitForPlan();
        EXPECT_TRUE(dialog->findChild<QLabel*>("labelCounts")->text().contains("変更はありません"));
        EXPECT_TRUE(dialog->findChild<QLabel*>("labelCounts")->text().contains("同じ位置: 0件"));
        EXPECT_FALSE(dialog->findChild<QPushButton*>("buttonYes")->isEnabled());
        dialog->findChild<QPushButton*>("buttonNo")->click();
    });
    Click(main, "buttonCarryOver");
    EXPECT_TRUE(second->answered);
    EXPECT_EQ(ListBulkOperations(PathOf(kEdition)).size(), records);
    EXPECT_EQ(QDir(PathOf(kEdition)).entryList({"carry-over-*.html"}), reports);
    EXPECT_EQ(Current(), Root());
}

}  // namespace
