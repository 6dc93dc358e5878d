// Listing and resolving the conflicts a merge left beside a work folder's data files.
#include "ConflictResolve.h"
#include "WorkFolderFixture.h"

#include <functional>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

// Handed over as the folder, while the files are written and read by bare name, so both sides must
// mean the current directory.
const QString kHere = QStringLiteral(".");
const QStringList kTexts = {"ours 1", "two", "ours 3"};
// The first field is the entry's 0-based position in kTexts, not its place in the conflict list.
// Both conflicts hold as "ours" the text already in the data file, and entry 1 has no conflict,
// which the refusal table uses.
const EntryConflict kFirst{0, "base 1", "ours 1", "theirs 1"};
const EntryConflict kLast{2, "base 3", "ours 3", "theirs 3"};

// A tagged-run data file of "Hi" and "yo": leading value 0x136, the first tag
// 0x0142 with its two zero bytes and six more key bytes, then 8-bit units in
// 16-bit words; the second entry behind tag 0x0143 and eight key bytes.
QByteArray TaggedRunFile() {
    // fromHex skips the spaces, so the groups serve reading only. Values are little-endian: 36 01
    // 00 00 is 0x136, and 48 00 is the unit for "H".
    return QByteArray::fromHex(
        "36010000 42010000 a1a2a3a4a5a6 4800 6900"
        "4301 0102030405060708 7900 6f00");
}

// Every test starts from a three-entry data file with conflicts at positions 0 and 2. Tests that
// walk a table write both files again for each row.
class ConflictResolveTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kData, SixByteKeyFile(kTexts));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // without its conflicts.
        ASSERT_TRUE(WriteConflictFile(kConflicts, {kFirst, kLast}));
    }
    // Only an Unreadable result fails here. The check is not fatal, so the caller still gets a
    // list to compare.
    QList<EntryConflict> Left() const {
        QList<EntryConflict> left;
        EXPECT_NE(ReadConflictFile(kConflicts, left), ConflictFileRead::Unreadable);
        return left;
    }
    const QString kConflicts = ConflictFilePathOf(QString::fromLatin1(kData));
};

// Each row resolves one of the two conflicts and expects the other to stay. "Ours" and "an empty
// text" both pass "", so it is the choice that decides whether the text counts: the first keeps
// "ours 1", the second empties entry 2.
TEST_F(ConflictResolveTest, TheChosenTextGoesIntoTheDataFile) {
    const struct {
        const char* name;
        int position;
        ConflictChoice choice;
        QString text;
        QStringList texts;
        QList<EntryConflict> left;
    } cases[] = {
        {"ours, as the file holds it", 0, ConflictChoice::Ours, "", kTexts, {kLast}},
        {"theirs", 2, ConflictChoice::Theirs, "", {"ours 1", "two", "theirs 3"}, {kFirst}},
        {"a text written anew",
         0,
         ConflictChoice::Text,
         "新しい\r\n訳",
         {"新しい\r\n訳", "two", "ours 3"},
         {kLast}},
        {"an empty text", 2, ConflictChoice::Text, "", {"ours 1", "two", ""}, {kFirst}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the rows would build on each other, and the last one would find
        // conflict 2 already resolved.
        WriteFile(kData, SixByteKeyFile(kTexts));
        ASSERT_TRUE(WriteConflictFile(kConflicts, {kFirst, kLast}));
        const ConflictResolution resolution =
            ResolveConflict(kHere, QString::fromLatin1(kData), c.position, c.choice, c.text);
        EXPECT_EQ(resolution.result, ResolveResult::Resolved);
        EXPECT_EQ(resolution.left, 1);
        // Comparing the whole file also proves that the other entries and the bytes around the
        // texts come out as the fixture writes them.
        EXPECT_EQ(ReadFile(kData), SixByteKeyFile(c.texts));
        EXPECT_EQ(Left(), c.left);
    }
}

TEST_F(ConflictResolveTest, TheConflictFileGoesWithItsLastEntry) {
    const QString name = QString::fromLatin1(kData);
    ConflictResolution resolution = ResolveConflict(kHere, name, 2, ConflictChoice::Theirs);
    EXPECT_EQ(resolution.result, ResolveResult::Resolved);
    EXPECT_EQ(resolution.left, 1);
    EXPECT_TRUE(Exists(kConflicts));
    resolution = ResolveConflict(kHere, name, 0, ConflictChoice::Theirs);
    EXPECT_EQ(resolution.result, ResolveResult::Resolved);
    EXPECT_EQ(resolution.left, 0);
    EXPECT_FALSE(Exists(kConflicts));
    EXPECT_EQ(ReadFile(kData), SixByteKeyFile({"theirs 1", "two", "theirs 3"}));
    // Resolved once: nothing left to resolve.
    EXPECT_EQ(ResolveConflict(kHere, name, 0, ConflictChoice::Ours).result,
              ResolveResult::NoSuchConflict);
    // The repeated call chose Ours, so unchanged bytes show that a resolved conflict cannot be
    // turned back to "ours 1".
    EXPECT_EQ(ReadFile(kData), SixByteKeyFile({"theirs 1", "two", "theirs 3"}));
}

TEST_F(ConflictResolveTest, RefusalsWriteNothing) {
    const QString name = QString::fromLatin1(kData);
    const struct {
        const char* name;
        // Runs after the usual files are in place and spoils just what its row is about.
        std::function<void()> prepare;
        QString file;
        int position;
        ResolveResult result;
    } cases[] = {
        {"not a data file of the folder", [] {}, "../" + name, 0, ResolveResult::NoSuchFile},
        {"no such data file", [] {}, "0009-0002_3_4.dat", 0, ResolveResult::NoSuchFile},
        {"an entry without a conflict", [] {}, name, 1, ResolveResult::NoSuchConflict},
        {"a conflict file that does not read",
         [this] { WriteFile(kConflicts, "{\"version\": 1, \"entries\": [{}]}"); }, name, 0,
         ResolveResult::ConflictFileUnreadable},
        {"a data file that does not read", [] { WriteFile(kData, "x"); }, name, 0,
         ResolveResult::DataFileUnreadable},
        // A tagged-run file keeps only units up to U+00FF.
        {"a text the data file cannot store",
         [this] {
             // "Hi" fits the file's 8-bit units, but the other side's text is U+76FE, so choosing
             // Theirs must be refused.
             WriteFile(kData, TaggedRunFile());
             ASSERT_TRUE(WriteConflictFile(kConflicts, {{0, "Hi", "Hi", "盾"}}));
         },
         name, 0, ResolveResult::Unstorable},
        {"a data file of fewer entries",
         [] {
             // Two entries have positions 0 and 1, so the conflict at position 2 points past the
             // end of the table.
             WriteFile(kData, SixByteKeyFile({"a", "b"}));
         },
         name, 2, ResolveResult::OtherShape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kData, SixByteKeyFile(kTexts));
        ASSERT_TRUE(WriteConflictFile(kConflicts, {kFirst, kLast}));
        c.prepare();
        // Taken after prepare, so that the spoiled files are the state a refusal has to leave as
        // it was.
        const QByteArray data = ReadFile(kData);
        const QByteArray conflicts = ReadFile(kConflicts);
        EXPECT_EQ(ResolveConflict(kHere, c.file, c.position, ConflictChoice::Theirs).result,
                  c.result);
        EXPECT_EQ(ReadFile(kData), data);
        EXPECT_EQ(ReadFile(kConflicts), conflicts);
    }
}

TEST_F(ConflictResolveTest, ListsEveryFilesConflictsInOrder) {
    const QString other = QStringLiteral("0000-0001_0_0.dat");
    const QString broken = QStringLiteral("0005-0001_0_0.dat");
    // Has a data file but no conflict file, so it must appear in neither list.
    const QString quiet = QStringLiteral("0003-0001_0_0.dat");
    for (const QString& name : {other, broken, quiet}) {
        WriteFile(name, SixByteKeyFile({"x"}));
    }
    const EntryConflict otherConflict{0, "b", "o", "t"};
    ASSERT_TRUE(WriteConflictFile(ConflictFilePathOf(other), {otherConflict}));
    // An unfinished JSON object. The listing reports the data file's name for it and still returns
    // the conflicts of the other files.
    WriteFile(ConflictFilePathOf(broken), "{");
    const QString name = QString::fromLatin1(kData);
    const FolderConflicts listed = ListFolderConflicts(kHere);
    EXPECT_EQ(listed.conflicts,
              (QList<FolderConflict>{{other, otherConflict}, {name, kFirst}, {name, kLast}}));
    EXPECT_EQ(listed.unreadable, QStringList{broken});
    EXPECT_TRUE(ListFolderConflicts(QStringLiteral("absent")).conflicts.isEmpty());
}

// Dropping a conflict removes its record only. The texts stay as they are, even though the outcome
// is reported as Resolved too.
TEST_F(ConflictResolveTest, DroppingLeavesTheDataFileAlone) {
    const QByteArray data = ReadFile(kData);
    ConflictResolution dropped = DropConflict(QString::fromLatin1(kData), 0);
    EXPECT_EQ(dropped.result, ResolveResult::Resolved);
    EXPECT_EQ(dropped.left, 1);
    EXPECT_EQ(Left(), QList<EntryConflict>{kLast});
    EXPECT_EQ(DropConflict(QString::fromLatin1(kData), 0).result, ResolveResult::NoSuchConflict);
    // Position 2 still names the last entry after conflict 0 is gone: positions belong to the data
    // file and do not move up as the list shrinks.
    dropped = DropConflict(QString::fromLatin1(kData), 2);
    EXPECT_EQ(dropped.left, 0);
    EXPECT_FALSE(Exists(kConflicts));
    EXPECT_EQ(ReadFile(kData), data);
}

}  // namespace
