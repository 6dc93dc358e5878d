/*
 * Breaks the lines of translated texts so that they fit the box described for their entries,
 * across a whole folder or in one named file. EntryBoxes holds the box rules, PlanWrap measures
 * the texts and lists what changes, what cannot be stored and what still does not fit, and
 * ApplyWrap writes the plan through the same outcome and history types as a replace. The boxes
 * must be loaded after the box file is written and before planning. With 10px a character and 50px
 * a line, five characters fill a line, which is where the expected breaks come from.
 */
#include "EditionWrap.h"
#include "BulkHistory.h"
#include "DataFile.h"
#include "EntryBoxes.h"
#include "WorkFolderFixture.h"

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

// A has originals; B has none, so all its texts are work.
const QString kA = QStringLiteral("0001-0001_0_0.dat");
// Matches the pattern "0001-*.dat" of the box like A does, whereas the next file starts with 0002
// and so has no box.
const QString kB = QStringLiteral("0001-0002_0_0.dat");
const QString kOther = QStringLiteral("0002-0001_0_0.dat");

// Every character 10px in a box of 50px and two lines, for entries 1-4 of the
// 0001 files only.
constexpr char kBoxes[] = R"({"version": 1, "boxes": [{"files": "0001-*.dat", "entries": "1-4",
    "widths": "widths.csv", "default-width": 10, "width": 50, "lines": 2, "wraps": true}]})";

// Gives an empty list when the file cannot be opened or parsed, so a damaged file fails the
// comparison in the test.
QStringList Texts(const QString& name) {
    QFile file(name);
    TextTable table;
    QStringList texts;
    if (file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1) {
        for (const TextEntry& entry : table.Entries) {
            texts.append(entry.Text);
        }
    }
    return texts;
}

class EditionWrapTest : public fixture::WorkFolderTest {
  protected:
    // The empty widths.csv gives no character a width of its own, so the default of 10 applies
    // throughout. The file must still exist, as the last test shows.
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile("widths.csv", "");
        WriteFile("lorewright-boxes.json", kBoxes);
        // 1 translated, too long; 2 untranslated; 3 translated and fitting,
        // with the file's CR LF; 4 fits in no way; 5 has no box.
        WriteFile(kA, SixByteKeyFile({u"あいうえおかき"_qs, "abcdefg hijkl", u"あ\r\nい"_qs,
                                      u"あいうえおかきくけこさ"_qs, u"あいうえおかき"_qs}));
        // The originals decide what counts as work: entry 2 has the same text here as in the data
        // file, so it is untranslated and keeps its 13 characters unbroken.
        WriteFile(kA + ".org", SixByteKeyFile({"one", "abcdefg hijkl", "two", "four", "five"}));
        WriteFile(kA + ".state", "{\"keep\": true}");
        WriteFile(kB, SixByteKeyFile({"ab cd ef"}));
        WriteFile(kOther, SixByteKeyFile({u"あいうえおかき"_qs}));
        // Loaded last, because the box file has to be on disk by then.
        boxes_ = EntryBoxes::Load(QStringLiteral("."));
    }
    EntryBoxes boxes_;
};

TEST_F(EditionWrapTest, WrapsTheWorkThatHasABoxAndNamesWhatStillDoesNotFit) {
    const QByteArray oldA = ReadFile(kA);
    const WrapPlan plan = PlanWrap(QStringLiteral("."), boxes_);
    EXPECT_EQ(plan.files, QStringList({kA, kB}));
    // Three changes remain: entries 1 and 4 of A and the one text of B. Entry 2 is untranslated, 3
    // fits already and 5 lies outside the entries 1-4 of the box.
    ASSERT_EQ(plan.changed.size(), 3);
    EXPECT_EQ(plan.changed[0].number, 1);
    EXPECT_EQ(plan.changed[0].before, u"あいうえおかき"_qs);
    // A text without breaks takes the form its file's breaks take.
    EXPECT_EQ(plan.changed[0].after, u"あいうえお\r\nかき"_qs);
    EXPECT_EQ(plan.changed[1].number, 4);
    // Eleven characters give lines of 5, 5 and 1, one line more than the box has. The text is
    // wrapped all the same and also listed in `unfit`, so an entry can be in both lists.
    EXPECT_EQ(plan.changed[1].after, u"あいうえお\r\nかきくけこ\r\nさ"_qs);
    EXPECT_EQ(plan.changed[2].file, kB);
    // The line may break at a space, and the break takes the space's place: "ab cd" is exactly
    // 50px, and "ef" starts the next line without a blank.
    EXPECT_EQ(plan.changed[2].after, u"ab cd\r\nef"_qs);
    ASSERT_EQ(plan.unfit.size(), 1);
    EXPECT_EQ(plan.unfit[0].file, kA);
    EXPECT_EQ(plan.unfit[0].number, 4);
    EXPECT_TRUE(plan.skipped.isEmpty());
    EXPECT_EQ(ReadFile(kA), oldA) << "planning writes nothing";

    const ReplaceOutcome outcome = ApplyWrap(QStringLiteral("."), plan);
    ASSERT_EQ(outcome.status, ReplaceStatus::Replaced);
    // Entries 2, 3 and 5 come back as SetUp wrote them, so writing A changed only the planned
    // entries.
    EXPECT_EQ(Texts(kA), QStringList({u"あいうえお\r\nかき"_qs, "abcdefg hijkl", u"あ\r\nい"_qs,
                                      u"あいうえお\r\nかきくけこ\r\nさ"_qs, u"あいうえおかき"_qs}));
    EXPECT_EQ(Texts(kOther), QStringList({u"あいうえおかき"_qs}));
    EXPECT_EQ(ReadFile(kA + ".state"), "{\"keep\": true}");

    const QList<BulkOperation> history = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QStringLiteral("wrap"));
    EXPECT_EQ(history[0].FileNames(), QStringList({kA, kB}));
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), outcome.historyId),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kA), oldA);
    EXPECT_EQ(ReadFile(kB), SixByteKeyFile({"ab cd ef"}));
}

TEST_F(EditionWrapTest, AWrappedEditionChangesNothingAndRecordsNothing) {
    // The first run does the real work, and the second must then find its own result in order. If
    // wrapping its output gave other breaks, each run would change the files and add to the
    // history.
    ASSERT_EQ(ApplyWrap(QStringLiteral("."), PlanWrap(QStringLiteral("."), boxes_)).status,
              ReplaceStatus::Replaced);
    const QByteArray wrappedA = ReadFile(kA);
    const WrapPlan again = PlanWrap(QStringLiteral("."), boxes_);
    EXPECT_TRUE(again.changed.isEmpty());
    EXPECT_TRUE(again.files.isEmpty());
    EXPECT_EQ(again.unfit.size(), 1) << "what does not fit is named on every run";
    const ReplaceOutcome outcome = ApplyWrap(QStringLiteral("."), again);
    EXPECT_EQ(outcome.status, ReplaceStatus::NothingToReplace);
    // Still the one record of the first run: an empty plan leaves no trace that a user could undo.
    EXPECT_EQ(ListBulkOperations(QStringLiteral(".")).size(), 1);
    EXPECT_EQ(ReadFile(kA), wrappedA);
}

TEST_F(EditionWrapTest, OneFileAloneAndTextsTheFileCannotHold) {
    // 1020 units that need 203 more breaks pass the 1023 a file holds.
    WriteFile(kB, SixByteKeyFile({QString(1020, u'あ'), u"あいうえおかき"_qs}));
    // Lines of five turn 1020 characters into 204 lines, and each of the 203 breaks is a CR LF of
    // two units: 1020 + 406 = 1426, past the limit. Naming B alone keeps A's entries out of all
    // the lists.
    const WrapPlan plan = PlanWrap(QStringLiteral("."), boxes_, {kB});
    EXPECT_EQ(plan.files, QStringList({kB}));
    ASSERT_EQ(plan.changed.size(), 1);
    EXPECT_EQ(plan.changed[0].number, 2);
    // A file without breaks takes CR LF.
    EXPECT_EQ(plan.changed[0].after, u"あいうえお\r\nかき"_qs);
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].number, 1);
    EXPECT_EQ(plan.skipped[0].reason, SkipReason::TooLong);
    // The skipped text keeps its single long line and so does not fit its box either; it is
    // reported on both counts.
    EXPECT_EQ(plan.unfit.size(), 1);
}

TEST_F(EditionWrapTest, WritesNothingWhenTheHistoryCannotKeepTheFiles) {
    const QByteArray oldA = ReadFile(kA);
    // The plain file stands where the history folder would be made. The wrap gives up before it
    // writes a data file or a backup.
    WriteFile(QString::fromLatin1(kHistoryFolderName), "a file where the folder should be");
    const ReplaceOutcome outcome =
        ApplyWrap(QStringLiteral("."), PlanWrap(QStringLiteral("."), boxes_));
    EXPECT_EQ(outcome.status, ReplaceStatus::HistoryFailed);
    EXPECT_EQ(ReadFile(kA), oldA);
    EXPECT_FALSE(Exists(kA + ".bak"));
}

TEST_F(EditionWrapTest, ABoxWhoseTableDoesNotReadWrapsNothing) {
    // The boxes were loaded while the table was still there, so the missing file comes to light
    // only in the planning.
    QFile::remove("widths.csv");
    const WrapPlan plan = PlanWrap(QStringLiteral("."), boxes_);
    EXPECT_TRUE(plan.changed.isEmpty());
    // A and B both use this box, yet its error is reported once and not for each file.
    ASSERT_EQ(plan.boxErrors.size(), 1);
    EXPECT_TRUE(plan.boxErrors[0].contains("widths.csv")) << plan.boxErrors[0].toStdString();
}

}  // namespace
