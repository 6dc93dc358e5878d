/*
 * Merges another copy of a folder into one's own, with the common starting point as the third
 * side. PlanFolderMerge compares base, ours and theirs entry by entry and writes nothing;
 * ApplyFolderMerge then changes only ours, recording a history entry that can take the merge back.
 * Where both sides changed a text differently, ours stays in the data file and all three texts go
 * into a conflict file beside it. A side that cannot take part makes the plan a refusal for all
 * files, whereas files missing from a folder are merely named. The tests build the three folders
 * under one temporary directory and compare texts or whole snapshots before and after.
 */
#include "FolderMerge.h"

#include "BulkHistory.h"
#include "CarryOverFixture.h"
#include "ConflictFile.h"
#include "DataFile.h"
#include "StateFile.h"
#include "StateMerge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures: texts and conflicts as text, not as bytes.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// Positions count from 0 while entry numbers count from 1, hence the + 1. Both printers stay
// outside the unnamed namespace, so that gtest can find them by the type of their argument.
static void PrintTo(const EntryConflict& c, std::ostream* os) {
    *os << "{No." << c.position + 1 << " base \"" << c.base.toStdString() << "\" ours \""
        << c.ours.toStdString() << "\" theirs \"" << c.theirs.toStdString() << "\"}";
}

namespace {

using carryfixture::FileSpec;
using carryfixture::Marked;
using carryfixture::WriteFolder;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
// Six entries at positions 0 to 5. The tests change single ones by position, so "two" is position
// 1.
const QStringList kOriginals{"one", "two", "three", "four", "five", "six"};

// Every file of a folder (no history) with its bytes, to show a refused or
// declined merge left it alone.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files and subfolders are included, so that a stray file left anywhere under the
    // folder shows up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Paths are kept relative to the folder and the map sorts them, so two snapshots compare
        // equal whatever order the directory is listed in.
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Reports an unreadable file as a failure of its own. The empty list alone could be taken for a
// file without entries.
QStringList TextsOf(const QString& path) {
    QFile file(path);
    TextTable table;
    if (!file.open(QIODevice::ReadOnly) || ReadTextTable(nullptr, file, table) != 1) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QStringList texts;
    for (const TextEntry& entry : table.Entries) {
        texts.append(entry.Text);
    }
    return texts;
}

// Works on its own copy, so kOriginals stays as it is and calls can be nested to change several
// entries. The position counts from 0 and must exist in the list.
QStringList With(QStringList texts, int position, const QString& text) {
    texts[position] = text;
    return texts;
}

// Holds the three folders of a merge below one temporary directory. The accessors only build
// paths: the folders come into being when a test writes them, and they go away with `dir_`.
class FolderMergeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Base() const { return dir_.filePath("base"); }
    QString Ours() const { return dir_.filePath("ours"); }
    QString Theirs() const { return dir_.filePath("theirs"); }
    QString InOurs(const QString& name) const { return QDir(Ours()).filePath(name); }

    // Reads the three folders again on each call, so a plan made after a merge sees the merged
    // files.
    FolderMergePlan Plan() const { return PlanFolderMerge(Base(), Ours(), Theirs()); }

    // A and B in all three folders: base untouched, ours and theirs as given.
    void WriteSides(const QStringList& oursA, const QStringList& theirsA) {
        // Each file is given as name, originals, texts and states. An empty list of texts leaves
        // the texts equal to the originals. B is the same on all sides, so only A has anything to
        // merge.
        WriteFolder(Base(), {{kA, kOriginals, {}, {}}, {kB, kOriginals, {}, {}}});
        WriteFolder(Ours(), {{kA, kOriginals, oursA, {}}, {kB, kOriginals, {}, {}}});
        WriteFolder(Theirs(), {{kA, kOriginals, theirsA, {}}, {kB, kOriginals, {}, {}}});
    }

    QTemporaryDir dir_;
};

// What each side did to an entry, and what ours must hold afterwards.
struct EntryCase {
    // Names the row in the failure message, since the loop checks all rows in one file.
    const char* what;
    QString base;
    QString ours;
    QString theirs;
    // The text ours must hold in the end. In a conflict this is ours' own text, because theirs
    // goes only into the conflict file.
    QString merged;
    bool conflict;
};

TEST_F(FolderMergeTest, EachEntryOfOursTakesTheirOneSidedChangeAndConflictsGoBesideIt) {
    // A side counts as changed when its text differs from base. "a" changed only in theirs, so
    // theirs is taken; "d" changed in both and differently, so ours stays and a conflict is noted.
    // Line breaks are part of the text: in the fifth row theirs equals base, so ours keeps its LF,
    // but in the last both sides differ from "h" and from each other by the break alone, which
    // makes a conflict.
    const QList<EntryCase> cases = {
        {"changed by theirs only", "a", "a", "A-theirs", "A-theirs", false},
        {"changed by ours only", "b", "B-ours", "b", "B-ours", false},
        {"changed alike", "c", "C", "C", "C", false},
        {"changed differently", "d", "D-ours", "D-theirs", "D-ours", true},
        {"line breaks only differ", "f\r\ng", "f\ng", "f\r\ng", "f\ng", false},
        {"CR LF against LF on both", "h", "h\r\ni", "h\ni", "h\r\ni", true},
    };
    QStringList originals, base, ours, theirs;
    for (const EntryCase& c : cases) {
        // The originals are the same on all three sides. If they differed, the merge would be
        // refused before it looked at a single text.
        originals.append(c.base);
        base.append(c.base);
        ours.append(c.ours);
        theirs.append(c.theirs);
    }
    WriteFolder(Base(), {{kA, originals, base, {}}});
    WriteFolder(Ours(), {{kA, originals, ours, {}}});
    WriteFolder(Theirs(), {{kA, originals, theirs, {}}});

    const FolderMergePlan plan = Plan();
    ASSERT_FALSE(plan.Refused()) << plan.refusal.toStdString();
    // Only the first row counts as merged, since it is the only text taken from theirs. Rows where
    // ours already holds the result add nothing, and the two conflicts are counted apart.
    EXPECT_EQ(plan.merged, 1);
    EXPECT_EQ(plan.conflicts, 2);
    EXPECT_EQ(plan.files.size(), 1);
    const FolderMergeOutcome outcome = ApplyFolderMerge(Ours(), plan);
    ASSERT_EQ(outcome.status, FolderMergeStatus::Merged);

    const QStringList merged = TextsOf(InOurs(kA));
    // Checked with ASSERT because the loop below indexes `merged` by the rows of the table.
    ASSERT_EQ(merged.size(), cases.size());
    QList<EntryConflict> expected;
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(merged[i], cases[i].merged) << cases[i].what;
        if (cases[i].conflict) {
            // The conflict keeps the position in the file, not its rank among the conflicts: here
            // 3 and 5.
            expected.append({i, cases[i].base, cases[i].ours, cases[i].theirs});
        }
    }
    QList<EntryConflict> conflicts;
    ASSERT_EQ(ReadConflictFile(ConflictFilePathOf(InOurs(kA)), conflicts), ConflictFileRead::Read);
    EXPECT_EQ(conflicts, expected);
    // Theirs and base are only read.
    EXPECT_EQ(TextsOf(QDir(Theirs()).filePath(kA)), theirs);
    EXPECT_FALSE(QFile::exists(ConflictFilePathOf(QDir(Theirs()).filePath(kA))));
}

TEST_F(FolderMergeTest, StatesAndNotesMergeBesideTheTexts) {
    const QString one = kOriginals[0];
    const QString two = kOriginals[1];
    // Each side marks and translates a different entry, and all three folders have another note at
    // position 2. This covers a one-sided change of the state as well as a note changed on both
    // sides.
    WriteFolder(Base(), {{kA, kOriginals, {}, {{2, Marked("three", EntryMark::None, "base")}}}});
    WriteFolder(Ours(), {{kA,
                          kOriginals,
                          With(kOriginals, 0, "ONE"),
                          {{0, Marked(one, EntryMark::Translated)},
                           {2, Marked("three", EntryMark::None, "ours")}}}});
    WriteFolder(Theirs(), {{kA,
                            kOriginals,
                            With(kOriginals, 1, "TWO"),
                            {{1, Marked(two, EntryMark::Review, "check")},
                             {2, Marked("three", EntryMark::None, "theirs")}}}});

    const FolderMergePlan plan = Plan();
    ASSERT_FALSE(plan.Refused()) << plan.refusal.toStdString();
    ASSERT_EQ(ApplyFolderMerge(Ours(), plan).status, FolderMergeStatus::Merged);

    EXPECT_EQ(TextsOf(InOurs(kA)), With(With(kOriginals, 0, "ONE"), 1, "TWO"));
    EntryStates states;
    ASSERT_EQ(ReadStateFile(StateFilePathOf(InOurs(kA)), states), StateFileRead::Read);
    // The entry must be there before it is dereferenced; EXPECT would carry on and crash the whole
    // test program.
    ASSERT_NE(states.Find(0), nullptr);
    EXPECT_EQ(states.Find(0)->mark, EntryMark::Translated);
    ASSERT_NE(states.Find(1), nullptr);
    // Theirs' mark and note arrive together with theirs' text, so the state still belongs to the
    // text beside it.
    EXPECT_EQ(*states.Find(1), Marked(two, EntryMark::Review, "check"));
    // Notes changed on both sides are joined with ours first and do not make a conflict. That is
    // why the check after this one expects no conflict file.
    EXPECT_EQ(states.Note(2), JoinedNotes("ours", "theirs"));
    EXPECT_FALSE(QFile::exists(ConflictFilePathOf(InOurs(kA))));
}

TEST_F(FolderMergeTest, NewConflictsJoinThoseStillUnresolvedAndASecondRunChangesNothing) {
    WriteSides(With(kOriginals, 1, "ours-2"), With(kOriginals, 1, "theirs-2"));
    // Position 1 is in conflict again in this merge, position 4 is not. The older record of
    // position 1 must give way to the new texts, while the one at position 4 must survive although
    // the merge has nothing to say about it.
    const QList<EntryConflict> unresolved = {{1, "two", "old-ours", "old-theirs"},
                                             {4, "five", "five", "earlier"}};
    ASSERT_TRUE(WriteConflictFile(ConflictFilePathOf(InOurs(kA)), unresolved));

    ApplyFolderMerge(Ours(), Plan());
    QList<EntryConflict> conflicts;
    ASSERT_EQ(ReadConflictFile(ConflictFilePathOf(InOurs(kA)), conflicts), ConflictFileRead::Read);
    // One record for each position: "ours-2" and "theirs-2" have replaced the old pair, and
    // "earlier" is still waiting for a decision.
    EXPECT_EQ(conflicts, (QList<EntryConflict>{{1, "two", "ours-2", "theirs-2"}, unresolved[1]}));

    // Merged once, the same three folders have nothing more to give.
    const QMap<QString, QByteArray> before = Snapshot(Ours());
    // Ours and theirs still differ at position 1, but that conflict is already on file with the
    // same texts. It therefore gives no file to write, and a repeated merge cannot pile up
    // conflicts or history records.
    const FolderMergePlan again = Plan();
    EXPECT_TRUE(again.files.isEmpty());
    EXPECT_EQ(ApplyFolderMerge(Ours(), again).status, FolderMergeStatus::NothingToMerge);
    EXPECT_EQ(Snapshot(Ours()), before);
}

TEST_F(FolderMergeTest, TheHistoryRecordTakesOursBack) {
    WriteFolder(Base(), {{kA, kOriginals, {}, {}}, {kB, kOriginals, {}, {}}});
    // Each file has work from both sides: A changes at entry 1 in ours and at 6 in theirs, while B
    // has a state in ours and another text and state in theirs. Undoing must bring back data files
    // and state files alike.
    WriteFolder(Ours(), {{kA, kOriginals, With(kOriginals, 0, "mine"), {}},
                         {kB, kOriginals, {}, {{3, Marked("four", EntryMark::Review)}}}});
    WriteFolder(Theirs(), {{kA, kOriginals, With(kOriginals, 5, "yours"), {}},
                           {kB,
                            kOriginals,
                            With(kOriginals, 2, "yours"),
                            {{2, Marked("three", EntryMark::Translated, "done")}}}});
    // Taken before the first write, so it holds neither backups nor a history.
    const QMap<QString, QByteArray> before = Snapshot(Ours());

    const FolderMergeOutcome outcome = ApplyFolderMerge(Ours(), Plan());
    ASSERT_EQ(outcome.status, FolderMergeStatus::Merged);
    const QList<BulkOperation> history = ListBulkOperations(Ours());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QString::fromLatin1(bulkop::kMerge));
    EXPECT_EQ(history[0].id, outcome.historyId);
    // One record covers both files, so a single restore takes the whole merge back.
    EXPECT_EQ(history[0].FileNames(), QStringList({kA, kB}));
    EXPECT_EQ(TextsOf(InOurs(kB)), With(kOriginals, 2, "yours"));

    ASSERT_EQ(RestoreBulkOperation(Ours(), outcome.historyId), RestoreResult::Restored);
    // Once the backups and the history are left out, the folder must be byte for byte what it was.
    // Any other file the merge had created and the restore had left would show up as a difference.
    QMap<QString, QByteArray> after = Snapshot(Ours());
    // What the writes and the restore leave beside the files: backups, history.
    after.removeIf([](QMap<QString, QByteArray>::iterator it) {
        return it.key().endsWith(".bak") || it.key().startsWith(kHistoryFolderName);
    });
    EXPECT_EQ(after, before);
}

// Each a way in which one side cannot take part; A would merge, B is spoilt.
struct RefusalCase {
    const char* what;
    // Gets the paths of all three folders after they have been written, and damages or replaces
    // files in one of them.
    std::function<void(const QString& base, const QString& ours, const QString& theirs)> spoil;
    QString named;  // what the refusal must name
    // Whether the refusal must also point to the command for carrying work over from a former
    // version. That is expected where the folders are readable but built on different data, and
    // not where a file is damaged or missing.
    bool carryOver;
};

TEST_F(FolderMergeTest, AnySideThatCannotTakePartRefusesTheWholeMergeAndWritesNothing) {
    // Replaces the whole file, or adds it where the folder had none, as with the state and
    // conflict files below.
    const auto put = [](const QString& folder, const QString& name, const QByteArray& bytes) {
        fixture::WriteFile(QDir(folder).filePath(name), bytes);
    };
    // Each row touches only B, in one folder. The first three give B other originals, another
    // number of entries or other keys, so its entries no longer correspond between the folders.
    // The rest make a file unreadable or take it away; a JSON array in place of a conflict file
    // and a state file of version 9 are refused just like broken JSON. `named` holds the part of
    // the message that tells the user which side or file is to blame.
    const QList<RefusalCase> cases = {
        {"theirs has other originals",
         [&](auto, auto, auto t) {
             put(t, kB + ".org", fixture::SixByteKeyFile(With(kOriginals, 3, "patched")));
         },
         "相手のフォルダ", true},
        {"base has another entry count",
         [&](auto b, auto, auto) {
             put(b, kB, fixture::SixByteKeyFile(kOriginals.mid(1)));
             put(b, kB + ".org", fixture::SixByteKeyFile(kOriginals.mid(1)));
         },
         "0002-0001_0_0.dat（元のフォルダ", true},
        {"theirs' keys differ",
         [&](auto, auto, auto t) { put(t, kB, fixture::SixByteKeyFile(kOriginals, 7)); },
         "0002-0001_0_0.dat（相手のフォルダ", true},
        {"base's data file is damaged", [&](auto b, auto, auto) { put(b, kB, "\x01\x00"); },
         "元のフォルダ", false},
        {"theirs lacks the original",
         [&](auto, auto, auto t) { QFile::remove(QDir(t).filePath(kB + ".org")); },
         "0002-0001_0_0.dat.org がありません", false},
        {"ours' state file is damaged", [&](auto, auto o, auto) { put(o, kB + ".state", "{"); },
         "0002-0001_0_0.dat.state を読めません（統合先のフォルダ", false},
        {"ours' conflict file is damaged",
         [&](auto, auto o, auto) { put(o, kB + ".conflicts", "[]"); },
         "0002-0001_0_0.dat.conflicts を読めません", false},
        {"theirs' state file is damaged",
         [&](auto, auto, auto t) { put(t, kB + ".state", "{\"version\": 9}"); }, "相手のフォルダ",
         false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts over for each row, since a damaged state or conflict file of the row before would
        // cause a refusal by itself. Removing the folder takes the temporary directory along, so
        // it has to be made again under the same path.
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        // The sides change different entries of A, which would merge without a conflict. An
        // unchanged A after the refusal thus shows that one bad file holds back the good ones too.
        WriteSides(With(kOriginals, 0, "ours"), With(kOriginals, 1, "theirs"));
        c.spoil(Base(), Ours(), Theirs());
        // Taken after the damage is done, so that only what the merge itself writes can make a
        // difference.
        const QMap<QString, QByteArray> before = Snapshot(Ours());

        const FolderMergePlan plan = Plan();
        ASSERT_TRUE(plan.Refused());
        EXPECT_TRUE(plan.refusal.contains(c.named)) << plan.refusal.toStdString();
        // Compares two booleans, so the hint must be absent where it does not help just as it must
        // be present where it does.
        EXPECT_EQ(plan.refusal.contains(u"「前バージョンから引き継ぐ...」"_qs), c.carryOver)
            << plan.refusal.toStdString();
        // Applying a refused plan is allowed: it reports the refusal and leaves neither changed
        // files nor a history record.
        EXPECT_EQ(ApplyFolderMerge(Ours(), plan).status, FolderMergeStatus::Refused);
        EXPECT_EQ(Snapshot(Ours()), before);
        EXPECT_TRUE(ListBulkOperations(Ours()).isEmpty());
    }
}

TEST_F(FolderMergeTest, AMissingFolderIsNamed) {
    WriteSides(kOriginals, kOriginals);
    // Base is removed after being written, so ours and theirs are complete and the message can
    // only be about base.
    QDir(Base()).removeRecursively();
    const FolderMergePlan plan = Plan();
    EXPECT_TRUE(plan.refusal.startsWith(u"フォルダがありません（元のフォルダ "_qs))
        << plan.refusal.toStdString();
}

// A data file that not all three folders hold is never merged nor taken, and
// theirs' own undecided conflicts are named, not taken over.
TEST_F(FolderMergeTest, FilesNotInEveryFolderAreLeftAsOursAndNamed) {
    const QString c = QStringLiteral("0003-0001_0_0.dat");
    const QString d = QStringLiteral("0004-0001_0_0.dat");
    const QString e = QStringLiteral("0005-0001_0_0.dat");
    // The same change is offered in each of theirs' files. If B were merged or E copied over, the
    // text "theirs" or the new file would give it away.
    const QStringList theirTexts = With(kOriginals, 0, "theirs");
    WriteFolder(Base(), {{kA, kOriginals, {}, {}}, {d, kOriginals, {}, {}}});
    // B: only ours and theirs; D: base and ours; E: theirs alone.
    WriteFolder(Ours(),
                {{kA, kOriginals, {}, {}}, {kB, kOriginals, {}, {}}, {d, kOriginals, {}, {}}});
    WriteFolder(Theirs(), {{kA, kOriginals, theirTexts, {}},
                           {kB, kOriginals, theirTexts, {}},
                           {e, kOriginals, theirTexts, {}}});
    // Theirs still has a conflict of its own to decide in A.
    ASSERT_TRUE(WriteConflictFile(ConflictFilePathOf(QDir(Theirs()).filePath(kA)),
                                  {{0, "one", "theirs", "other"}}));
    // The bytes are kept as well as the texts, so that even rewriting B or D with equal texts
    // would be noticed.
    const QByteArray oldB = fixture::ReadFile(InOurs(kB));
    const QByteArray oldD = fixture::ReadFile(InOurs(d));

    // Files missing from a folder do not refuse the merge. B lacks a base to compare with, D has
    // nothing from theirs and E has no place in ours, so each lands in a list of its own and A
    // still goes ahead.
    const FolderMergePlan plan = Plan();
    ASSERT_FALSE(plan.Refused()) << plan.refusal.toStdString();
    EXPECT_EQ(plan.notInBase, QStringList{kB});
    EXPECT_EQ(plan.notInTheirs, QStringList{d});
    EXPECT_EQ(plan.onlyInTheirs, QStringList{e});
    EXPECT_EQ(plan.unresolvedInTheirs, QStringList{kA});
    const QStringList notes = FolderMergeNotes(plan);
    // One note for each of the four lists, with the file missing from base first.
    ASSERT_EQ(notes.size(), 4);
    EXPECT_TRUE(notes[0].startsWith(kB + ": ")) << notes[0].toStdString();
    ASSERT_EQ(ApplyFolderMerge(Ours(), plan).status, FolderMergeStatus::Merged);
    EXPECT_EQ(TextsOf(InOurs(kA)), theirTexts);
    EXPECT_EQ(fixture::ReadFile(InOurs(kB)), oldB);
    EXPECT_EQ(fixture::ReadFile(InOurs(d)), oldD);
    EXPECT_FALSE(QFile::exists(InOurs(e)));
    // The undecided conflict in theirs stays there. For ours the entry is a plain one-sided
    // change, so the text is taken and no conflict file appears.
    EXPECT_FALSE(QFile::exists(ConflictFilePathOf(InOurs(kA))));
}

}  // namespace
