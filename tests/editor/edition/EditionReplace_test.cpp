/*
 * Takes a replace over a folder of data files from the choice of entries to its undo. PlanReplace
 * reads the files and works out new texts without writing, ApplyReplace stores the plan and
 * records it in the history, and RestoreBulkOperation brings the old bytes back by the id
 * ApplyReplace returned. The fixture writes fresh files for each test, and the plan is the one
 * link between the two steps, so a test can alter it in between to force a failure. The checks
 * read the files back from disk instead of relying on the returned status alone.
 */
#include "EditionReplace.h"
#include "BulkHistory.h"
#include "DataFile.h"
#include "WorkFolderFixture.h"

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QString kLatin = QStringLiteral("0003-0001_0_0.dat");

// A TaggedRun file: its texts keep units up to 0x00FF only.
QByteArray TaggedRunFile(const QStringList& texts) {
    // The length is given because the literal holds NUL bytes: without it the array would end
    // after the first two.
    QByteArray bytes("\x36\x01\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        // The first entry's tag does not follow from its index, the later ones count up from it:
        // 0x0142, 0x0101, 0x0102. The low byte is written first, so 0x0142 becomes 42 01.
        const uint16_t tag = static_cast<uint16_t>(i == 0 ? 0x0142 : 0x0100 + i);
        bytes.append(static_cast<char>(tag & 0xFF)).append(static_cast<char>(tag >> 8));
        bytes.append(QByteArray::fromHex("0000"))
            .append(static_cast<char>(i))
            .append(QByteArray::fromHex("0102030405"));
        // Each unit is stored as its low byte and a zero. A unit above 0x00FF would lose its high
        // byte here without a word, so the texts passed in must stay within that range.
        for (QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF)).append('\0');
        }
    }
    return bytes;
}

// Reads the file back from disk through ReadTextTable. A file that does not open or parse gives an
// empty list, which then fails the comparison with the expected texts.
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

class EditionReplaceTest : public fixture::WorkFolderTest {
  protected:
    // The base class goes first, since the relative names below and the "." given to the planner
    // must both mean the test's own folder.
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA, SixByteKeyFile({"Ember Potion", "Sword", "an ember potion", "ember"}));
        WriteFile(kA + ".state", "{\"keep\": true}");
        WriteFile(kB, SixByteKeyFile({"Ember Potion x2"}));
        WriteFile(kLatin, TaggedRunFile({"Ember Potion", "ember"}));
    }
    // Entry numbers start at 1 and include the count: AllOf(kB, 2) gives entries 1 and 2 of B.
    static QList<EntryRef> AllOf(const QString& file, int count) {
        QList<EntryRef> refs;
        for (int i = 1; i <= count; ++i) {
            refs.append({file, i});
        }
        return refs;
    }
};

TEST_F(EditionReplaceTest, ReplacesTheChosenEntriesAndKeepsTheRest) {
    const QByteArray oldA = ReadFile(kA);
    // Default options ignore case, so this pattern finds "Ember Potion" in entry 1 as well as the
    // lower-case text in entry 3.
    const TextMatcher matcher(QStringLiteral("ember potion"), {});
    // Entry 4 of A is not chosen; B's entry is, twice; 9 is past A's end.
    const QList<EntryRef> targets{{kA, 3}, {kB, 1}, {kA, 1}, {kA, 2}, {kB, 1}, {kA, 9}};
    // Six targets come down to three changes: A's entry 2 does not match, A's 9 does not exist and
    // B's repeated entry counts once. The order is by file and number, not by choice, so A's entry
    // 1 leads although 3 was named first.
    const ReplacePlan plan = PlanReplace(QStringLiteral("."), targets, matcher, "火の薬");
    EXPECT_EQ(plan.files, QStringList({kA, kB}));
    ASSERT_EQ(plan.changed.size(), 3);
    EXPECT_EQ(plan.changed[0].number, 1);
    EXPECT_EQ(plan.changed[1].before, QStringLiteral("an ember potion"));
    EXPECT_EQ(plan.changed[1].after, QStringLiteral("an 火の薬"));
    EXPECT_EQ(ReplaceQuestion(plan), QStringLiteral("3件のテキスト（2ファイル）を置換します。"));
    EXPECT_EQ(ReadFile(kA), oldA) << "planning writes nothing";

    const ReplaceOutcome outcome = ApplyReplace(QStringLiteral("."), plan);
    ASSERT_EQ(outcome.status, ReplaceStatus::Replaced);
    EXPECT_EQ(Texts(kA), QStringList({"火の薬", "Sword", "an 火の薬", "ember"}));
    EXPECT_EQ(Texts(kB), QStringList({"火の薬 x2"}));
    // The backup beside the file holds the bytes from before the replace, while the state file is
    // left as it was.
    EXPECT_EQ(ReadFile(kA + ".bak"), oldA);
    EXPECT_EQ(ReadFile(kA + ".state"), "{\"keep\": true}");

    // One operation in the history takes the whole replace back.
    const QList<BulkOperation> history = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, outcome.historyId);
    EXPECT_EQ(history[0].operation, QStringLiteral("replace"));
    EXPECT_EQ(history[0].FileNames(), QStringList({kA, kB}));
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), outcome.historyId),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kA), oldA);
    EXPECT_EQ(Texts(kB), QStringList({"Ember Potion x2"}));
}

TEST_F(EditionReplaceTest, LeavesTooLongAndUnstorableTextsWithTheirReason) {
    const QString long1020 = QString(1020, u'x') + QStringLiteral("ab");
    WriteFile(kB, SixByteKeyFile({long1020, QString(1021, u'y') + "ab"}));
    const TextMatcher matcher(QStringLiteral("ab"), {});
    // Neither text of the TaggedRun file contains "ab", so its entries show up neither as changed
    // nor as skipped in this first plan.
    QList<EntryRef> targets = AllOf(kB, 2) + AllOf(kLatin, 2);
    // In B: 1020 + 3 = 1023 units fits, 1021 + 3 does not. In the TaggedRun
    // file: é fits, 火 does not.
    ReplacePlan plan = PlanReplace(QStringLiteral("."), targets, matcher, QStringLiteral("abc"));
    ASSERT_EQ(plan.changed.size(), 1);
    EXPECT_EQ(plan.changed[0].after.size(), 1023);
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].number, 2);
    EXPECT_EQ(SkipReasonName(plan.skipped[0].reason), QStringLiteral("too-long"));

    const TextMatcher ember(QStringLiteral("ember"), {});
    // Both entries match, but 火 lies above 0x00FF and this layout has no room for it. They end up
    // in `skipped`, which leaves a plan with nothing to write and so no history record either.
    plan = PlanReplace(QStringLiteral("."), AllOf(kLatin, 2), ember, QStringLiteral("火"));
    EXPECT_TRUE(plan.changed.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 2);
    EXPECT_EQ(SkipReasonName(plan.skipped[1].reason), QStringLiteral("unstorable"));
    EXPECT_EQ(ApplyReplace(QStringLiteral("."), plan).status, ReplaceStatus::NothingToReplace);
    EXPECT_TRUE(ListBulkOperations(QStringLiteral(".")).isEmpty());

    // é is U+00E9 and fits in one byte, so the same two entries that were refused above now go
    // through.
    plan = PlanReplace(QStringLiteral("."), AllOf(kLatin, 2), ember, QStringLiteral("caf\u00e9"));
    ASSERT_EQ(ApplyReplace(QStringLiteral("."), plan).status, ReplaceStatus::Replaced);
    EXPECT_EQ(Texts(kLatin), QStringList({"caf\u00e9 Potion", "caf\u00e9"}));
}

TEST_F(EditionReplaceTest, WritesNothingWhenTheHistoryCannotKeepTheFiles) {
    const QByteArray oldA = ReadFile(kA);
    // A plain file under the folder's name keeps the history from being created. Since the old
    // bytes must be recorded before a data file is touched, the replace stops there, without even
    // a backup.
    WriteFile(QString::fromLatin1(kHistoryFolderName), "a file where the folder should be");
    const ReplacePlan plan =
        PlanReplace(QStringLiteral("."), AllOf(kA, 4), TextMatcher("ember", {}), "x");
    const ReplaceOutcome outcome = ApplyReplace(QStringLiteral("."), plan);
    EXPECT_EQ(outcome.status, ReplaceStatus::HistoryFailed);
    EXPECT_EQ(ReadFile(kA), oldA);
    EXPECT_FALSE(Exists(kA + ".bak"));
}

TEST_F(EditionReplaceTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
    ReplacePlan plan = PlanReplace(QStringLiteral("."), AllOf(kA, 4) + AllOf(kB, 1),
                                   TextMatcher("ember", {}), "x");
    ASSERT_EQ(plan.files, QStringList({kA, kB}));
    // A table its layout cannot store stands for any failed write: A must
    // keep its bytes.
    const QByteArray oldA = ReadFile(kA);
    // `tables` runs parallel to `files`, so index 0 is A, as asserted above. Changing the table
    // after planning gets past the planner's own check and lets the failure come up during the
    // write.
    plan.tables[0].Kind = TaggedRun;
    plan.tables[0].At(1).Text = QStringLiteral("火");
    const ReplaceOutcome outcome = ApplyReplace(QStringLiteral("."), plan);
    EXPECT_EQ(outcome.status, ReplaceStatus::WriteFailed);
    EXPECT_EQ(outcome.failedFiles, QStringList({kA}));
    EXPECT_EQ(ReadFile(kA), oldA);
    // One failed file does not stop the rest: B is written although the status is WriteFailed.
    EXPECT_EQ(Texts(kB), QStringList({"x Potion x2"}));
    EXPECT_TRUE(ReplaceSummary(plan, outcome).contains(kA));
}

}  // namespace
