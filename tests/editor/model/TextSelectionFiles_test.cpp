/*
 * Runs TextSelection against real files in a test folder. Opening pairs the data file with its
 * ".org" original by position; edits then stay in memory until SaveSelection writes them, with the
 * old bytes kept in ".bak", or DumpCanceled puts them in ".canceled". The tests compare file bytes
 * and the folder listing, so a stray file shows up as well as a wrong one. Failures are provoked
 * by putting a folder where a file should be written.
 */
#include "TextSelection.h"

#include "RecordingReporter.h"
#include "SelectionFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The three names below are built from this one during initialization, so it has to come first.
const QString kDataName = QString::fromLatin1(SelectionFolderTest::kData);
const QString kOrg = kDataName + ".org";
const QString kBak = kDataName + ".bak";
const QString kCanceled = kDataName + ".canceled";

// Lists the current directory, the same place the relative file names refer to. Hidden entries are
// included so that a scratch file with a leading dot would be noticed, and sorting by name gives
// the order the expected lists use: data file, .bak, .canceled, .org.
QStringList FolderNames() {
    return QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// ---- opening ------------------------------------------------------------------

struct OpenCase {
    const char* name;
    std::optional<QByteArray> data;      // nullopt: no data file
    std::optional<QByteArray> original;  // nullopt: no original file
    OpenResult result;
    // Texts the reporter must receive, in order; an empty list demands silence.
    QStringList messages;
    // This field and count are compared only when the result is Opened, so their values in the
    // other rows have no effect.
    bool hasOriginal;
    int count;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenTest : public SelectionFolderTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, Opens) {
    const OpenCase& c = GetParam();
    // No value leaves the file missing, which differs from an empty byte array: a missing data
    // file can open as an empty table, while a file of zero bytes is refused.
    if (c.data) {
        Write(kDataName, *c.data);
    }
    if (c.original) {
        Write(kOrg, *c.original);
    }
    RecordingReporter reporter;
    TextSelection selection;
    EXPECT_EQ(selection.OpenSelection(kDataName, &reporter), c.result);
    EXPECT_EQ(reporter.Texts(), c.messages);
    if (c.result == OpenResult::Opened) {
        EXPECT_EQ(selection.HasOriginal(), c.hasOriginal);
        EXPECT_EQ(selection.Count(), c.count);
        EXPECT_EQ(selection.BuildRows("").size(), c.count);
    }
    // Checked for failed opens as well: opening must not leave anything that would count as a
    // change to save.
    EXPECT_FALSE(selection.Modified());
}

const QByteArray kTwo = SixByteKeyFile({"one", "two"});
const QByteArray kEmptyBytes;
// The length is given because a byte array built from a plain literal would end at the first zero
// byte. Four zero bytes must be treated like an empty file.
const QByteArray kZeroLead("\0\0\0\0", 4);
const QByteArray kShort("\x01\x02", 2);

// A bad data file is refused with a message, a bad original without one. A missing data file
// counts as zero entries, so beside an original with one entry it is a count mismatch, while with
// no original it opens empty.
const OpenCase kOpenCases[] = {
    {"DataOnly", kTwo, std::nullopt, OpenResult::Opened, {}, false, 2},
    {"WithOriginal", kTwo, SixByteKeyFile({"uno", "dos"}), OpenResult::Opened, {}, true, 2},
    {"OriginalKeysDiffer",
     kTwo,
     SixByteKeyFile({"uno", "dos"}, 9),
     OpenResult::Opened,
     {},
     true,
     2},
    {"CountsDiffer", kTwo, SixByteKeyFile({"uno"}), OpenResult::CountMismatch, {}, true, 0},
    {"NoDataButOriginal",
     std::nullopt,
     SixByteKeyFile({"uno"}),
     OpenResult::CountMismatch,
     {},
     true,
     0},
    {"Neither", std::nullopt, std::nullopt, OpenResult::Opened, {}, false, 0},
    {"DataEmpty",
     kEmptyBytes,
     std::nullopt,
     OpenResult::Closed,
     {"このファイルは空です。"},
     false,
     0},
    {"DataZeroLead", kZeroLead, kTwo, OpenResult::Closed, {"このファイルは空です。"}, false, 0},
    {"DataTooShort",
     kShort,
     std::nullopt,
     OpenResult::Closed,
     {"不明なフォーマットです。"},
     false,
     0},
    {"OriginalEmptySilent", kTwo, kEmptyBytes, OpenResult::Closed, {}, false, 0},
    {"OriginalTooShortSilent", kTwo, kShort, OpenResult::Closed, {}, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder under the data file's name is treated like a missing file, not like an unreadable one:
// no message and zero entries.
TEST_F(SelectionFolderTest, DataNameTakenByFolderOpensEmpty) {
    MakeFolder(kData);
    RecordingReporter reporter;
    TextSelection selection;
    EXPECT_EQ(selection.OpenSelection(kData, &reporter), OpenResult::Opened);
    EXPECT_EQ(selection.Count(), 0);
    EXPECT_TRUE(reporter.messages.isEmpty());
}

TEST_F(SelectionFolderTest, PairingIsByPosition) {
    const QStringList originals = {"o1", "o2", "o3"};
    WritePair({"c1", "c2", "c3"}, &originals);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    const QList<SelectionRow> rows = selection.BuildRows("");
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Row numbers start at 1 while list positions start at 0, so the row at index 0 has Number
        // 1 and pairs "o1" with "c1".
        EXPECT_EQ(rows[i].Number, i + 1);
        EXPECT_EQ(rows[i].OriginalText, originals[i]);
        EXPECT_EQ(rows[i].CurrentText, QStringLiteral("c%1").arg(i + 1));
    }
}

// ---- save -----------------------------------------------------------------------

class SaveTest : public SelectionFolderTest {
  protected:
    // A failed ASSERT in here ends this helper alone; the calling test still runs on. The
    // original's bytes are read before opening so that a test can show that saving leaves that
    // file as it was.
    void OpenWithOriginal() {
        const QStringList originals = {"o1", "o2", "o1"};
        WritePair(kOld, &originals);
        orgBytes_ = Read(kOrg);
        ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
    // The last argument, true, spreads the edit to the entries with the same original. Entries 1
    // and 3 both have "o1", so one call turns kOld into kNew and leaves "c2" alone.
    void Change() { selection_.ApplyEdit(1, "o1", QStringLiteral("新しい"), true); }

    const QStringList kOld = {"c1", "c2", "c3"};
    const QStringList kNew = {QStringLiteral("新しい"), "c2", QStringLiteral("新しい")};
    QByteArray orgBytes_;
    TextSelection selection_;
};

TEST_F(SaveTest, WithoutChangesTouchesNothing) {
    OpenWithOriginal();
    const SaveOutcome outcome = selection_.SaveSelection();
    // Without changes the save stops before the backup, so the listing shows no .bak either.
    EXPECT_EQ(outcome.result, SaveResult::NothingToSave);
    EXPECT_EQ(outcome.dump, DumpResult::NotNeeded);
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kOld));
    EXPECT_EQ(FolderNames(), (QStringList{kDataName, kOrg}));
}

TEST_F(SaveTest, BackupHoldsOldBytesAndDataFileTheNewTable) {
    OpenWithOriginal();
    Change();
    const SaveOutcome outcome = selection_.SaveSelection();
    EXPECT_EQ(outcome.result, SaveResult::Saved);
    EXPECT_EQ(outcome.dump, DumpResult::NotNeeded);
    EXPECT_EQ(Read(kBak), SixByteKeyFile(kOld));
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kNew));
    EXPECT_EQ(Read(kOrg), orgBytes_);
    // No canceled file and no scratch file left behind.
    EXPECT_EQ(FolderNames(), (QStringList{kDataName, kBak, kOrg}));

    // A second selection reads the file from disk, so the result cannot come from the first one's
    // memory.
    TextSelection again;
    ASSERT_EQ(again.OpenSelection(kData, nullptr), OpenResult::Opened);
    // CurrentText and OriginalText count from 0, while ApplyEdit counts from 1: index 0 here is
    // the entry edited as 1.
    EXPECT_EQ(again.CurrentText(0), QStringLiteral("新しい"));
    EXPECT_EQ(again.OriginalText(0), "o1");
}

TEST_F(SaveTest, EarlierBackupIsReplaced) {
    OpenWithOriginal();
    Write(kBak, "earlier backup");
    Change();
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    EXPECT_EQ(Read(kBak), SixByteKeyFile(kOld));
}

TEST_F(SaveTest, FailedBackupDoesNotStopSave) {
    OpenWithOriginal();
    // The folder takes the backup's name, so the old bytes cannot be stored there. The save still
    // goes ahead and reports Saved; the outcome does not mention the lost backup.
    MakeFolder(kBak);
    Change();
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kNew));
    EXPECT_TRUE(QFileInfo(kBak).isDir());
}

TEST_F(SaveTest, DataFileNotWritableSendsChangesToCanceledFile) {
    OpenWithOriginal();
    Change();
    // The file has to go first, because a folder cannot be created under a name in use. The table
    // is already in memory, so the changes survive and can be written elsewhere.
    ASSERT_TRUE(QFile::remove(kDataName));
    MakeFolder(kData);
    const SaveOutcome outcome = selection_.SaveSelection();
    EXPECT_EQ(outcome.result, SaveResult::CreateFailed);
    EXPECT_EQ(outcome.dump, DumpResult::Written);
    EXPECT_TRUE(QFileInfo(kDataName).isDir());
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile(kNew));
    EXPECT_EQ(selection_.SaveFailedText(outcome),
              QStringLiteral("保存に失敗しました\n変更内容は 0001-0002_3_4.dat.canceled "
                             "に書き出しました"));
}

TEST_F(SaveTest, BothFilesNotWritableIsReported) {
    OpenWithOriginal();
    Change();
    ASSERT_TRUE(QFile::remove(kDataName));
    MakeFolder(kData);
    // With this name blocked as well, the changes exist only in memory, and the message has to say
    // so instead of naming a file to look in.
    MakeFolder(kCanceled);
    const SaveOutcome outcome = selection_.SaveSelection();
    EXPECT_EQ(outcome.result, SaveResult::CreateFailed);
    EXPECT_EQ(outcome.dump, DumpResult::WriteFailed);
    EXPECT_EQ(selection_.SaveFailedText(outcome),
              QStringLiteral("保存に失敗しました\n変更内容を 0001-0002_3_4.dat.canceled "
                             "に書き出すこともできませんでした"));
}

// The selection was never opened; with no dump attempted, the message is the first line alone and
// names no file.
TEST(SaveFailedTextTest, WithoutDumpIsThePlainMessage) {
    TextSelection selection;
    EXPECT_EQ(selection.SaveFailedText({SaveResult::CreateFailed, DumpResult::NotNeeded}),
              QStringLiteral("保存に失敗しました"));
}

// A tagged-run table keeps its own layout, which holds only units up to 0x00FF:
// a wider text is refused where it comes in, so Save always has a layout to
// write the work in.
const QByteArray kTaggedRun(
    "\x36\x01\x00\x00"
    "\x42\x01"
    "\x00\x00\x01\x02\x03\x04\x05\x06"
    "a\0b\0"
    "\x43\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x00"
    "c\0",
    30);
const QString kEllipsisNotice =
    QStringLiteral("このファイルの形式では保存できない文字が含まれています: U+2026 (…)");

TEST_F(SelectionFolderTest, TaggedRunRefusesTextItCannotStoreAndKeepsEarlierWork) {
    Write(kDataName, kTaggedRun);
    // The original wording is another layout's, so reverting to it is refused too.
    fixture::WriteFile(kOrg, SixByteKeyFile({QStringLiteral("原文"), "c"}));
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    ASSERT_EQ(selection.Count(), 2);
    ASSERT_EQ(selection.CurrentText(0), "ab");
    // Asking for the notice changes nothing; it lets a caller test a text before entering it.
    EXPECT_EQ(selection.UnstorableNotice(QStringLiteral("x…")), kEllipsisNotice);
    EXPECT_EQ(selection.UnstorableNotice(QStringLiteral("café")), QString());

    // Earlier work that the layout can store.
    EXPECT_TRUE(selection.PasteEntry(2, QStringLiteral("dé")).refusal.isEmpty());
    // Taken after the accepted edit, so the comparison at the end shows that the refused ones did
    // not alter the title.
    const QString title = selection.Title();

    // The edits run while the array is being filled, in this order. The last one asks to spread
    // over the entries whose original is "c", and it must be refused as a whole.
    const EditOutcome refusedCases[] = {
        selection.PasteEntry(1, QStringLiteral("…")),
        selection.ApplyEdit(1, QStringLiteral("原文"), QStringLiteral("…"), false),
        selection.ApplyEdit(1, "c", QStringLiteral("…"), true),
    };
    // A refusal carries just the notice: no changed positions and no new title, so there is
    // nothing for a caller to redraw.
    for (const EditOutcome& refused : refusedCases) {
        EXPECT_EQ(refused.refusal, kEllipsisNotice);
        EXPECT_TRUE(refused.positions.isEmpty());
        EXPECT_FALSE(refused.newTitle.has_value());
    }
    EXPECT_EQ(
        selection.RevertEntry(1, QStringLiteral("原文")).refusal,
        QStringLiteral(
            "このファイルの形式では保存できない文字が含まれています: U+539F (原)、U+6587 (文)"));
    // Entry 1 still has the text it was opened with, and entry 2 keeps the edit made before the
    // refusals.
    EXPECT_EQ(selection.CurrentText(0), "ab");
    EXPECT_EQ(selection.CurrentText(1), QStringLiteral("dé"));
    EXPECT_EQ(selection.Title(), title);

    // Both ways out still have somewhere to put the work.
    EXPECT_EQ(selection.DumpCanceled(), DumpResult::Written);
    // Writing the canceled file does not use up the changes: the save that follows still finds
    // them and reports Saved.
    EXPECT_EQ(selection.SaveSelection().result, SaveResult::Saved);
    EXPECT_EQ(Read(kBak), kTaggedRun);
    QByteArray expected = kTaggedRun;
    // Removes the final "c", one unit of two bytes. The new text "dé" takes four, low byte first
    // with é as E9 00, so the file grows from 30 to 32 bytes and everything before the second text
    // stays the same.
    expected.chop(2);
    expected += QByteArray("d\0\xe9\0", 4);
    EXPECT_EQ(Read(kDataName), expected);
    EXPECT_EQ(Read(kCanceled), expected);
}

// The same layout without an original file: the missing .org does not stop the edit or the save.
TEST_F(SelectionFolderTest, TaggedRunSavesInItsOwnLayout) {
    Write(kDataName, kTaggedRun);
    TextSelection selection;
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    selection.PasteEntry(2, "xy");
    EXPECT_EQ(selection.SaveSelection().result, SaveResult::Saved);
    QByteArray expected = kTaggedRun;
    expected.chop(2);
    expected += QByteArray("x\0y\0", 4);
    EXPECT_EQ(Read(kDataName), expected);
}

// ---- cancel ---------------------------------------------------------------------

TEST_F(SaveTest, CancelWithoutChangesWritesNothing) {
    OpenWithOriginal();
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::NotNeeded);
    EXPECT_EQ(FolderNames(), (QStringList{kDataName, kOrg}));
}

TEST_F(SaveTest, CancelAfterChangesWritesCanceledFileOnly) {
    OpenWithOriginal();
    Change();
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::Written);
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile(kNew));
    // Canceling leaves the data file alone and, unlike saving, makes no backup.
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kOld));
    EXPECT_EQ(FolderNames(), (QStringList{kDataName, kCanceled, kOrg}));
}

TEST_F(SaveTest, CancelReplacesEarlierCanceledFile) {
    OpenWithOriginal();
    // The longer old content would leave a tail behind if the new bytes were written over it
    // without cutting the file to length.
    Write(kCanceled, "older canceled file, longer than the new one will be ............");
    Change();
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::Written);
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile(kNew));
}

TEST_F(SaveTest, CanceledFileNotWritableIsReported) {
    OpenWithOriginal();
    MakeFolder(kCanceled);
    Change();
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::WriteFailed);
    // Canceling has its own message, without the line about a failed save, since no save was
    // tried.
    EXPECT_EQ(selection_.DumpFailedText(),
              QStringLiteral("変更内容を 0001-0002_3_4.dat.canceled に書き出せませんでした"));
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kOld));
}

TEST_F(SaveTest, EditToSameTextLeavesNothingToSave) {
    OpenWithOriginal();
    // Entry 2 already holds "c2", so the edit is accepted but does not count as a change, and
    // neither saving nor canceling creates a file.
    selection_.ApplyEdit(2, "o2", "c2", false);
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::NothingToSave);
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::NotNeeded);
    EXPECT_EQ(FolderNames(), (QStringList{kDataName, kOrg}));
}

}  // namespace
