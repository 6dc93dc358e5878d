// A game update walked through the main dialog: work in an edition, set-up
// with the new archive (the old version is copied first), Load of the new
// archive (the question counts the work), and the carry-over from the copy.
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
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kEdition = QStringLiteral("Ashen Crown");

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

    // Translates the first four entries of the first two files and marks one.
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
        states.SetMark(1, EntryMark::Review,
                       LoadTablePair(PathOf(kEdition), files[0]).original.At(1).Text);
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

    // Carry-over from the copy, which the folder dialog starts at.
    chooser_.askedStartPaths.clear();
    chooser_.paths.push_back(copy);
    CarryCounts shown;
    QString report;
    const auto poll = WhenModalDialogShows([&](QDialog* dialog) {
        auto* carry = qobject_cast<CCarryOverDlg*>(dialog);
        ASSERT_NE(carry, nullptr);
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
        dialog->findChild<QPushButton*>("buttonYes")->click();
        report = carry->ReportPath();
        EXPECT_TRUE(dialog->findChild<QPushButton*>("buttonOpenReport")->isVisible());
        dialog->findChild<QPushButton*>("buttonNo")->click();
    });
    Click(main, "buttonCarryOver");
    EXPECT_TRUE(poll->answered);
    EXPECT_EQ(chooser_.askedStartPaths, QStringList({copy}));
    // The demonstration lines repeat, so the translations also reach other
    // entries with the same originals (moved), where a layout allows.
    EXPECT_EQ(shown.same, 7);
    EXPECT_EQ(shown.fuzzy, 1);
    EXPECT_EQ(shown.kept, 0);  // the state file Load left behind is no new work
    EXPECT_EQ(shown.unused, 0);
    EXPECT_TRUE(QFileInfo(report).isFile());

    const TablePair first = LoadTablePair(PathOf(kEdition), files[0]);
    EXPECT_EQ(first.current.At(0).Text, QStringLiteral("訳0-0"));
    EXPECT_EQ(first.Status(0), EntryStatus::Review);  // the reworded one
    EXPECT_EQ(first.current.At(1).Text, QStringLiteral("訳0-1"));
    EXPECT_EQ(first.Status(1), EntryStatus::Review);  // its mark came along
    EXPECT_EQ(LoadTablePair(PathOf(kEdition), files[1]).current.At(3).Text,
              QStringLiteral("訳1-3"));
    EXPECT_EQ(Current(), Root());
}

}  // namespace
