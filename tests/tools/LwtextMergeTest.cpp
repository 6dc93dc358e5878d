// lwtext as git's diff converter and merge drivers, and the conflicts a merge
// leaves, run as a process on scratch folders.
#include "ConflictFile.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;

// Everything a test can see of one finished run. A crash is stored as -2, which no test expects as
// a status.
struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// git runs its drivers with the work tree's top as the current folder.
LwtextRun Lwtext(const QStringList& args, const QString& folder = QString()) {
    QProcess process;
    // Without a folder the process inherits the test's own current folder, so such callers pass
    // absolute paths.
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(QStringLiteral(LWTEXT_PATH), args);
    // On a timeout this fails the test without leaving the function, as ASSERT is not allowed
    // where a value is returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Gives each test a temporary folder standing in for a git work tree. Put, Get and Exists take
// names relative to it, the same names the drivers are given when they run with it as their
// current folder.
class LwtextMergeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Conflict files are written beside kPath, and Put creates no folders, so Ashen has to
        // exist before any test body runs.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Ashen")));
    }
    void Put(const QString& name, const QByteArray& bytes) const {
        fixture::WriteFile(dir.filePath(name), bytes);
    }
    QByteArray Get(const QString& name) const { return ReadFile(dir.filePath(name)); }
    bool Exists(const QString& name) const { return QFile::exists(dir.filePath(name)); }
    // Takes the name of the data file and works out the conflict file's path from it. Positions in
    // the result count from 0, unlike the entry numbers that the command line uses.
    QList<EntryConflict> ConflictsOf(const QString& name) const {
        QList<EntryConflict> conflicts;
        EXPECT_EQ(ReadConflictFile(ConflictFilePathOf(dir.filePath(name)), conflicts),
                  ConflictFileRead::Read);
        return conflicts;
    }
    // git's %O %A %B %P: three scratch files and the data file's path.
    LwtextRun MergeFile() const {
        // The merged table replaces the second file, .merge_file_A, which is where git looks for
        // the result. The last argument only tells where the conflict file belongs; these tests
        // never create the data file itself.
        return Lwtext({"merge-file", ".merge_file_O", ".merge_file_A", ".merge_file_B", kPath},
                      dir.path());
    }

    const QString kPath = QStringLiteral("Ashen/0001-0002_3_4.dat");
    QTemporaryDir dir;
};

TEST_F(LwtextMergeTest, TextconvPrintsOneEscapedLinePerEntry) {
    const QString lone = QString(QChar(0xD800));
    Put("t.dat", SixByteKeyFile({"Potion", "two\nlines", "cr\r\nlf", "a\tb", "back\\slash",
                                 "\\n as typed", "", "炎の剣", "😀 pair", lone + "x"}));
    const LwtextRun run = Lwtext({"textconv", dir.filePath("t.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // Doubling the backslash keeps the escapes unambiguous: a real line break in entry 2 prints as
    // \n, while a typed backslash and n in entry 6 print as \\n. An empty entry still gets its
    // number and tab, so line n is always entry n. Complete surrogate pairs and Japanese text come
    // out as plain UTF-8.
    EXPECT_EQ(run.out, QByteArray("1\tPotion\n"
                                  "2\ttwo\\nlines\n"
                                  "3\tcr\\r\\nlf\n"
                                  "4\ta\\tb\n"
                                  "5\tback\\\\slash\n"
                                  "6\t\\\\n as typed\n"
                                  "7\t\n"
                                  "8\t\xE7\x82\x8E\xE3\x81\xAE\xE5\x89\xA3\n"
                                  "9\t\xF0\x9F\x98\x80 pair\n"
                                  "10\t\\ud800x\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(LwtextMergeTest, TextconvRefusesWhatIsNoDataFile) {
    Put("junk.dat", "x");
    for (const char* name : {"junk.dat", "absent.dat"}) {
        SCOPED_TRACE(name);
        const LwtextRun run = Lwtext({"textconv", dir.filePath(name)});
        EXPECT_EQ(run.exitCode, 1);
        // Nothing may reach stdout on failure, or a diff would show it as the file's content.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(name)) << run.err.constData();
    }
}

TEST_F(LwtextMergeTest, MergeFileTakesOneSidedChangesAndKeepsConflictsBeside) {
    // Entry 1 is changed by ours only and entry 2 by theirs only, so each change is taken. Entry 3
    // is changed differently on both sides and is the one conflict. Entry 5 differs only in its
    // line break, which counts as a change by ours and must be kept as it is.
    Put(".merge_file_O", SixByteKeyFile({"Potion", "Sword", "Shield", "HP", "Line\r\nbreak"}));
    Put(".merge_file_A", SixByteKeyFile({"ポーション", "Sword", "盾", "HP", "Line\nbreak"}));
    Put(".merge_file_B", SixByteKeyFile({"Potion", "剣", "たて", "HP", "Line\r\nbreak"}));
    const LwtextRun run = MergeFile();
    // Status 1 tells git that conflicts remain, as opposed to 2 for a merge that was refused.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("lwtext conflicts")) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());
    // A conflicting entry keeps our text "盾" in the data file, so the table stays readable; their
    // text is held only in the conflict file.
    EXPECT_EQ(Get(".merge_file_A"),
              SixByteKeyFile({"ポーション", "剣", "盾", "HP", "Line\nbreak"}));
    // Position 2 is the third entry. The record keeps base, ours and theirs so that the choice can
    // be made later.
    EXPECT_EQ(ConflictsOf(kPath), (QList<EntryConflict>{{2, "Shield", "盾", "たて"}}));
    // The scratch file's name is gone once git finishes, so conflicts stored beside it could not
    // be found again.
    EXPECT_FALSE(Exists(".merge_file_A.conflicts"));
}

TEST_F(LwtextMergeTest, MergeFileWithoutConflictsWritesNoConflictFile) {
    // Both sides changed entry 3 to the same "C", which is agreement and not a conflict.
    Put(".merge_file_O", SixByteKeyFile({"a", "b", "c"}));
    Put(".merge_file_A", SixByteKeyFile({"A", "b", "C"}));
    Put(".merge_file_B", SixByteKeyFile({"a", "B", "C"}));
    const LwtextRun run = MergeFile();
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(Get(".merge_file_A"), SixByteKeyFile({"A", "B", "C"}));
    EXPECT_FALSE(Exists(ConflictFilePathOf(kPath)));
}

TEST_F(LwtextMergeTest, MergeFileJoinsConflictsStillUnresolved) {
    // Two conflicts left from an earlier merge. Entry 1 is the same in all three files now, so its
    // record must survive; entry 3 conflicts again, so its record must be replaced and not
    // doubled.
    const EntryConflict older{0, "a", "mine then", "theirs then"};
    const EntryConflict replaced{2, "c", "x", "y"};
    ASSERT_TRUE(WriteConflictFile(ConflictFilePathOf(dir.filePath(kPath)), {older, replaced}));
    Put(".merge_file_O", SixByteKeyFile({"mine then", "b", "c"}));
    Put(".merge_file_A", SixByteKeyFile({"mine then", "b", "ours now"}));
    Put(".merge_file_B", SixByteKeyFile({"mine then", "b", "theirs now"}));
    EXPECT_EQ(MergeFile().exitCode, 1);
    EXPECT_EQ(ConflictsOf(kPath),
              (QList<EntryConflict>{older, {2, "c", "ours now", "theirs now"}}));
}

// git keeps OURS as it is for any exit but 0; the driver must not have touched it.
TEST_F(LwtextMergeTest, MergeFileRefusalsWriteNothing) {
    const QByteArray good = SixByteKeyFile({"a", "b", "c"});
    const QByteArray ours = SixByteKeyFile({"A", "b", "c"});
    // Their side changes entries 2 and 3. If a merge wrongly went ahead, "B" or "X" would show up
    // in our file and the comparison below would catch it.
    const QByteArray theirs = SixByteKeyFile({"a", "B", "X"});
    QByteArray truncated = theirs;
    truncated.truncate(12);  // the lead value and the first key, cut in its length
    const struct {
        const char* name;
        const char* side;  // which of the three is replaced
        QByteArray bytes;
        bool carryOver;  // the message names carry-over
    } cases[] = {
        {"a damaged base", ".merge_file_O", "x", false},
        {"a damaged ours", ".merge_file_A", "\x01\x00", false},
        // The readers keep what a cut file holds whole: fewer entries, another shape.
        {"their side cut short", ".merge_file_B", truncated, true},
        {"an empty base (added on both sides)", ".merge_file_O", "", false},
        {"an entry more on their side", ".merge_file_B", SixByteKeyFile({"a", "B", "X", "d"}),
         true},
        {"an entry less in the base", ".merge_file_O", SixByteKeyFile({"a", "b"}), true},
        {"other keys on our side", ".merge_file_A", SixByteKeyFile({"A", "b", "c"}, 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(".merge_file_O", good);
        Put(".merge_file_A", ours);
        Put(".merge_file_B", theirs);
        // Written last, over one of the three good files, so each case has exactly one bad side.
        Put(QString::fromLatin1(c.side), c.bytes);
        // Read after the replacement, because in some cases our own file is the one replaced and
        // must keep even its damaged bytes.
        const QByteArray before = Get(".merge_file_A");
        const LwtextRun run = MergeFile();
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Get(".merge_file_A"), before);
        EXPECT_FALSE(Exists(ConflictFilePathOf(kPath)));
        // Checks both directions: tables of different shape must point to carry-over, by command
        // and by menu entry, while unreadable files must not give that advice.
        EXPECT_EQ(run.err.contains("lwtext carry-over") &&
                      run.err.contains("「前バージョンから引き継ぐ...」"),
                  c.carryOver)
            << run.err.constData();
    }
}

TEST_F(LwtextMergeTest, MergeFileNeverWritesOverAConflictFileItCannotRead) {
    // Relative to the work folder, as Put and Get expect.
    const QString conflictPath = ConflictFilePathOf(kPath);
    Put(conflictPath, "{\"version\": 7}");
    // A conflict in entry 2, and entry 3 that the merge would take from theirs.
    Put(".merge_file_O", SixByteKeyFile({"a", "b", "c"}));
    // A merge would turn entry 3 into "C". Finding "c" afterwards shows that the refusal comes
    // before our file is written, not halfway through.
    Put(".merge_file_A", SixByteKeyFile({"A", "B", "c"}));
    Put(".merge_file_B", SixByteKeyFile({"a", "b2", "C"}));
    const LwtextRun run = MergeFile();
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(Get(".merge_file_A"), SixByteKeyFile({"A", "B", "c"}));
    // Replacing the unreadable file would lose whatever conflicts it records, so its bytes must
    // stay exactly the same.
    EXPECT_EQ(Get(conflictPath), QByteArray("{\"version\": 7}"));
}

// Builds a state table from position, mark and note. Every record gets the hash of the same
// original, so the merges under test differ only in marks and notes.
EntryStates States(std::initializer_list<std::tuple<int, EntryMark, const char*>> records) {
    EntryStates states;
    for (const auto& [position, mark, note] : records) {
        states.Put(position, StateRecord{OriginalTextHash(QStringLiteral("Sword")), mark,
                                         QString::fromUtf8(note)});
    }
    return states;
}

TEST_F(LwtextMergeTest, MergeStateMergesEachEntryIntoOurs) {
    constexpr EntryMark N = EntryMark::None;
    constexpr EntryMark T = EntryMark::Translated;
    constexpr EntryMark R = EntryMark::Review;
    // Between base and theirs, entry 0 changes its mark, entry 1 its note, and entry 4 is removed.
    // Ours changes the note of entry 1 too and adds entry 6.
    const EntryStates base = States({{0, T, ""}, {1, N, "old"}, {4, R, ""}});
    const EntryStates ours = States({{0, T, ""}, {1, N, "mine"}, {4, R, ""}, {6, T, ""}});
    const EntryStates theirs = States({{0, R, ""}, {1, N, "yours"}});
    // With a base, their mark wins at 0 because only they changed it, 4 goes because only they
    // removed it, and 6 stays as our addition. Both notes at 1 changed, so they are joined, ours
    // first, with a line break between.
    const EntryStates merged = States({{0, R, ""}, {1, N, "mine\nyours"}, {6, T, ""}});
    // The cases differ only in how the base is prepared. Without a usable base a removal cannot be
    // told from an addition, so entry 4 stays, and ours wins the differing mark at 0.
    const struct {
        const char* name;
        std::function<void()> putBase;
        EntryStates expected;
    } cases[] = {
        {"three files", [&] { Put("O.state", SerializeStateFile(base)); }, merged},
        // No base: nothing either side removed, both sides' notes kept.
        {"no base file", [&] { QFile::remove(dir.filePath("O.state")); },
         States({{0, T, ""}, {1, N, "mine\nyours"}, {4, R, ""}, {6, T, ""}})},
        {"an empty base, as git gives for a file added on both sides", [&] { Put("O.state", ""); },
         States({{0, T, ""}, {1, N, "mine\nyours"}, {4, R, ""}, {6, T, ""}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base file outlives a case, so each case has to write, delete or empty it itself
        // before the run.
        c.putBase();
        // Has to be written again for each case, since the previous run put its merged result into
        // this file.
        Put("A.state", SerializeStateFile(ours));
        Put("B.state", SerializeStateFile(theirs));
        const LwtextRun run = Lwtext({"merge-state", "O.state", "A.state", "B.state"}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EntryStates read;
        // Parsing must succeed before the comparison, otherwise a half-filled table would be
        // compared.
        ASSERT_EQ(ParseStateFile(Get("A.state"), read), StateFileRead::Read);
        EXPECT_EQ(read, c.expected);
    }
}

TEST_F(LwtextMergeTest, MergeStateRefusesADamagedSide) {
    const QByteArray ours = SerializeStateFile(States({{0, EntryMark::Translated, "n"}}));
    for (const char* damaged : {"O.state", "A.state", "B.state"}) {
        SCOPED_TRACE(damaged);
        Put("O.state", SerializeStateFile(States({})));
        Put("A.state", ours);
        // Adds a record that ours lacks, so a merge that went ahead by mistake would alter
        // A.state.
        Put("B.state", SerializeStateFile(States({{1, EntryMark::Review, ""}})));
        // JSON cut off in the middle. Unlike the zero-length base, which counts as no base, this
        // must be refused even when it is O.state.
        Put(damaged, "{\"version\": 1, \"entries\": [");
        const QByteArray before = Get("A.state");
        const LwtextRun run = Lwtext({"merge-state", "O.state", "A.state", "B.state"}, dir.path());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(damaged)) << run.err.constData();
        EXPECT_EQ(Get("A.state"), before);
    }
}

// A work folder after a merge: two data files with conflicts, one without.
class LwtextConflictsTest : public LwtextMergeTest {
  protected:
    void SetUp() override {
        // The base class checks the temporary folder first; the writes below depend on it.
        LwtextMergeTest::SetUp();
        // Entries 1 and 3 hold our side of the two conflicts recorded below, just as merge-file
        // leaves them.
        Put(kFirst, SixByteKeyFile({"盾", "b", "mine"}));
        Put(kSecond, SixByteKeyFile({"x"}));
        Put(kClean, SixByteKeyFile({"y"}));
        ASSERT_TRUE(WriteConflictFile(ConflictFilePathOf(dir.filePath(kFirst)),
                                      {{0, "Shield", "盾", "たて"}, {2, "c", "mine", "a\tb"}}));
        ASSERT_TRUE(
            WriteConflictFile(ConflictFilePathOf(dir.filePath(kSecond)), {{0, "", "x", "y\r\nz"}}));
    }
    // Runs the listing and checks its status. Callers pass 1 when a conflict file cannot be read,
    // and still get the conflicts that could.
    QJsonArray Listed(int exitCode = 0) const {
        const LwtextRun run = Lwtext({"conflicts", dir.path()});
        EXPECT_EQ(run.exitCode, exitCode) << run.err.constData();
        return QJsonDocument::fromJson(run.out).object()["conflicts"].toArray();
    }
    // The arguments in how follow the folder: data file, entry number, then ours, theirs or --text
    // with a text.
    LwtextRun Resolve(const QStringList& how) const {
        return Lwtext(QStringList{"resolve", dir.path()} + how);
    }

    const QString kFirst = QStringLiteral("0001-0001_0_0.dat");
    // Sorts between the two files with conflicts, so the listing has to pass over it.
    const QString kClean = QStringLiteral("0002-0001_0_0.dat");
    const QString kSecond = QStringLiteral("0003-0001_0_0.dat");
};

// Builds one expected item of the listing. The number counts from 1, so the record stored at
// position 2 is listed as 3.
QJsonObject Conflict(const char* file, int no, const char* base, const char* ours,
                     const char* theirs) {
    return QJsonObject{{"file", file},
                       {"no", no},
                       {"base", QString::fromUtf8(base)},
                       {"ours", QString::fromUtf8(ours)},
                       {"theirs", QString::fromUtf8(theirs)}};
}

TEST_F(LwtextConflictsTest, ListsEveryConflictInFileAndEntryOrder) {
    EXPECT_EQ(Listed(), (QJsonArray{Conflict("0001-0001_0_0.dat", 1, "Shield", "盾", "たて"),
                                    Conflict("0001-0001_0_0.dat", 3, "c", "mine", "a\tb"),
                                    Conflict("0003-0001_0_0.dat", 1, "", "x", "y\r\nz")}));
    // A conflict file that does not read is named, the others still listed.
    Put(ConflictFilePathOf(kSecond), "{");
    // Two remain: both conflicts of the first file, as the damaged file held the third.
    EXPECT_EQ(Listed(1).size(), 2);
    const LwtextRun run = Lwtext({"conflicts", dir.path()});
    EXPECT_TRUE(run.err.contains("0003-0001_0_0.dat.conflicts")) << run.err.constData();
    EXPECT_EQ(Lwtext({"conflicts", dir.filePath("absent")}).exitCode, 1);
}

TEST_F(LwtextConflictsTest, ResolvingTheLastEntryRemovesTheConflictFile) {
    // Taking their text for entry 3 writes it to the data file and drops that record. One conflict
    // is left, so the conflict file stays for now.
    LwtextRun run = Resolve({kFirst, "3", "theirs"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(),
              (QJsonObject{{"resolved", QJsonObject{{"file", kFirst}, {"no", 3}}}, {"left", 1}}));
    EXPECT_EQ(Get(kFirst), SixByteKeyFile({"盾", "b", "a\tb"}));

    // --text settles the conflict with a wording that is neither side's.
    run = Resolve({kFirst, "1", "--text", "大盾"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object()["left"], 0);
    EXPECT_EQ(Get(kFirst), SixByteKeyFile({"大盾", "b", "a\tb"}));
    // With no conflicts left the file itself goes, and is not kept as an empty list.
    EXPECT_FALSE(Exists(ConflictFilePathOf(kFirst)));

    // Choosing ours leaves the data as it was, since the merge already kept our text there; only
    // the conflict record disappears.
    run = Resolve({kSecond, "1", "ours"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(Get(kSecond), SixByteKeyFile({"x"}));
    EXPECT_FALSE(Exists(ConflictFilePathOf(kSecond)));
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(LwtextConflictsTest, RefusedResolutionsWriteNothing) {
    // Status 1 means that the request is well formed but there is nothing to resolve under that
    // name and number; 2 means that the arguments themselves are wrong. Entry number 0 falls under
    // 2 here, because numbers start at 1.
    const struct {
        const char* name;
        QStringList how;
        int exitCode;
    } cases[] = {
        {"an entry without a conflict", {kFirst, "2", "theirs"}, 1},
        {"a file without conflicts", {kClean, "1", "ours"}, 1},
        {"no such data file", {"0009-0001_0_0.dat", "1", "ours"}, 1},
        {"a path out of the folder", {"../0001-0001_0_0.dat", "1", "ours"}, 1},
        {"no choice", {kFirst, "1"}, 2},
        {"an unknown choice", {kFirst, "1", "mine"}, 2},
        {"--text without a text", {kFirst, "1", "--text"}, 2},
        {"entry number 0", {kFirst, "0", "ours"}, 2},
    };
    // Taken once before the loop: no case may change either file, so the same bytes must be found
    // after each one.
    const QByteArray data = Get(kFirst);
    const QByteArray conflicts = Get(ConflictFilePathOf(kFirst));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LwtextRun run = Resolve(c.how);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(Get(kFirst), data);
        EXPECT_EQ(Get(ConflictFilePathOf(kFirst)), conflicts);
    }
    // The data file no longer the table the conflicts were made for.
    Put(kFirst, SixByteKeyFile({"盾", "b"}));
    // The conflict is recorded for entry 3, but the table now has two entries. The choice is
    // refused, and the conflict file is kept so that their text is not lost.
    EXPECT_EQ(Resolve({kFirst, "3", "theirs"}).exitCode, 1);
    EXPECT_EQ(Get(kFirst), SixByteKeyFile({"盾", "b"}));
    EXPECT_EQ(Get(ConflictFilePathOf(kFirst)), conflicts);
}

}  // namespace
