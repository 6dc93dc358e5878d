#include "Progress.h"
#include "OverflowBoxes.h"
#include "WorkFolderFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

#include <functional>

namespace {

using fixture::SixByteKeyFile;
using fixture::WriteFile;

class ProgressTest : public fixture::WorkFolderTest {
  protected:
    // Three listed files: one with a usable original, one without, one whose
    // original has another entry count; and an unreadable one.
    void WriteEdition() {
        WriteFile("0001-0001_0_0.dat", SixByteKeyFile({"a", "B", "c", "D"}));
        WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "c", "d"}));
        WriteFile("0002-0001_0_0.dat", SixByteKeyFile({"x", "y"}));
        WriteFile("0003-0001_0_0.dat", SixByteKeyFile({"p", "q", "r"}));
        WriteFile("0003-0001_0_0.dat.org", SixByteKeyFile({"p"}));
        WriteFile("0004-0001_0_0.dat", QByteArray("\x01\x02", 2));
    }
};

TEST_F(ProgressTest, CountsChangedEntriesPerFileAndSumsThem) {
    WriteEdition();
    const QList<FileProgress> files = FolderProgress(QStringLiteral("."));
    ASSERT_EQ(files.size(), 4);
    struct Expected {
        const char* name;
        bool readable;
        bool hasOriginal;
        int entries;
        const char* cell;
    };
    const Expected expected[] = {
        {"0001-0001_0_0.dat", true, true, 4, "2 / 4"},
        {"0002-0001_0_0.dat", true, false, 2, "-"},
        {"0003-0001_0_0.dat", true, false, 3, "-"},
        {"0004-0001_0_0.dat", false, false, 0, "-"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(files[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(files[i].readable, expected[i].readable);
        EXPECT_EQ(files[i].hasOriginal, expected[i].hasOriginal);
        EXPECT_EQ(files[i].entries, expected[i].entries);
        EXPECT_EQ(ProgressCellText(files[i]), QString::fromLatin1(expected[i].cell));
    }
    const ProgressTotal total = SumProgress(files);
    EXPECT_EQ(total.entries, 9);
    EXPECT_EQ(total.changed, 2);
    // Only the file with a usable original counts towards N.
    EXPECT_EQ(total.counted, 4);
    EXPECT_EQ(ProgressLineText(total), QString::fromUtf8("翻訳済み: 2 / 4 (50.0%)  要確認: 0"));
    EXPECT_EQ(ProgressLineText(ProgressTotal{}),
              QString::fromUtf8("翻訳済み: 0 / 0 (0.0%)  要確認: 0"));
}

// Marks and stale records count: a file can reach 100% with texts kept as
// they are, and a changed original puts its entry in review.
TEST_F(ProgressTest, StatesCountAsTranslatedOrReview) {
    const QString name = QStringLiteral("0001-0001_0_0.dat");
    WriteFile(name, SixByteKeyFile({"OK", "Schwert", "HP", "Axt"}));
    WriteFile(name + ".org", SixByteKeyFile({"OK", "Sword", "HP", "Axe"}));
    EntryStates states;
    states.SetMark(0, EntryMark::Translated, "OK");
    states.SetMark(2, EntryMark::Translated, "HP");
    ASSERT_TRUE(WriteStateFile(StateFilePathOf(name), states));
    struct Case {
        const char* what;
        std::function<void(EntryStates&)> change;
        int translated;
        int review;
        const char* cell;
        const char* line;
    };
    const Case cases[] = {
        {"all translated", [](EntryStates&) {}, 4, 0, "4 / 4",
         "翻訳済み: 4 / 4 (100.0%)  要確認: 0"},
        {"one in review", [](EntryStates& s) { s.SetMark(1, EntryMark::Review, "Sword"); }, 3, 1,
         "3 / 4 (1)", "翻訳済み: 3 / 4 (75.0%)  要確認: 1"},
        {"a note for another original", [](EntryStates& s) { s.SetNote(3, "n", "Hatchet"); }, 2, 2,
         "2 / 4 (2)", "翻訳済み: 2 / 4 (50.0%)  要確認: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(states);
        ASSERT_TRUE(WriteStateFile(StateFilePathOf(name), states));
        const QList<FileProgress> files = FolderProgress(QStringLiteral("."));
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].translated, c.translated);
        EXPECT_EQ(files[0].review, c.review);
        EXPECT_EQ(ProgressCellText(files[0]), QString::fromUtf8(c.cell));
        EXPECT_EQ(ProgressLineText(SumProgress(files)), QString::fromUtf8(c.line));
    }
}

TEST_F(ProgressTest, ChangedMeansDifferentUnitForUnit) {
    // Case and a trailing space count as changes; equal texts do not.
    WriteFile("0001-0001_0_0.dat", SixByteKeyFile({"abc", "Abc", "abc ", ""}));
    WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"abc", "abc", "abc", ""}));
    const FileProgress file = FileProgressOf(QStringLiteral("."), "0001-0001_0_0.dat");
    EXPECT_EQ(file.changed, 2);
    // The trailing space is also a problem the checks flag.
    EXPECT_EQ(file.problems, 1);
    EXPECT_EQ(ProgressCellText(file), QStringLiteral("2 / 4 ⚠1"));
}

TEST_F(ProgressTest, CounterDeliversOffTheCallingThreadOnlyTheLastStart) {
    WriteEdition();
    ProgressCounter counter;
    QSignalSpy spy(&counter, &ProgressCounter::Counted);
    const QString folder = QDir::currentPath();
    counter.Start(folder, {"0002-0001_0_0.dat"});
    counter.Start(folder, ListDataFiles(folder));
    EXPECT_TRUE(counter.IsRunning());
    counter.WaitForFinished();
    EXPECT_FALSE(counter.IsRunning());
    QCoreApplication::processEvents();  // a late finished signal must not deliver twice
    ASSERT_EQ(spy.size(), 1);
    const auto files = spy[0][0].value<QList<FileProgress>>();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[0].changed, 2);
    EXPECT_EQ(SumProgress(files).entries, 9);
}

// A text that runs out of its box is a problem of its file, counted once
// beside its other problems, the same whether the files are counted here or
// on the counter's threads; with a boxes file that does not read, nothing is
// measured.
TEST_F(ProgressTest, TextsThatRunOutOfTheirBoxesAreProblems) {
    fixture::WriteTestBoxes();
    // Entry 1 empty; 2 too wide; 3 too wide with a lost placeholder; 4 fits.
    WriteFile("0001-0001_0_0.dat", SixByteKeyFile({"", "abcdefgh", "%d abcdefgh", "abcd"}));
    WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "%s c", "d"}));
    // No box holds the files of 0002.
    WriteFile("0002-0001_0_0.dat", SixByteKeyFile({"abcdefghijklmnop"}));
    WriteFile("0002-0001_0_0.dat.org", SixByteKeyFile({"a"}));
    const QString folder = QDir::currentPath();
    ProgressCounter counter;
    QSignalSpy spy(&counter, &ProgressCounter::Counted);
    counter.Start(folder, ListDataFiles(folder));
    counter.WaitForFinished();
    ASSERT_EQ(spy.size(), 1);
    const auto counted = spy[0][0].value<QList<FileProgress>>();
    const QList<FileProgress> here = FolderProgress(QStringLiteral("."));
    for (const QList<FileProgress>& files : {counted, here}) {
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(ProgressCellText(files[0]), QString::fromUtf8("4 / 4 ⚠3"));
        EXPECT_EQ(ProgressCellText(files[1]), QString::fromUtf8("1 / 1"));
        EXPECT_EQ(ProgressLineText(SumProgress(files)),
                  QString::fromUtf8("翻訳済み: 5 / 5 (100.0%)  要確認: 0　⚠問題: 3件"));
    }
    EXPECT_EQ(FileProgressOf(QStringLiteral("."), "0001-0001_0_0.dat").problems, 3);

    WriteFile(QStringLiteral("lorewright-boxes.json"), "{\"version\": 1, \"boxes\": [\n{]}");
    EXPECT_EQ(FileProgressOf(QStringLiteral("."), "0001-0001_0_0.dat").problems, 2);
    EXPECT_EQ(FolderProgress(QStringLiteral("."))[0].problems, 2);
}

}  // namespace
