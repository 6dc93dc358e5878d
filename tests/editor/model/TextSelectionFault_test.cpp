// The text selection model's writers on a failing disk (a file size limit):
// Save's backup and data file, and the canceled file. Whatever fails is
// reported through the outcome, the old files keep their bytes, and no file is
// left half written.
#include "FaultInjection.h"
#include "SelectionFixture.h"

#include <QFileInfo>

namespace {

const QStringList kOld = {"c1", "c2", "c3"};
// Longer than kOld, so the new data file is larger than the old one.
const QStringList kNew = {QStringLiteral("新しい"), "c2", QStringLiteral("新しい")};
const QString kDataName = QString::fromLatin1(SelectionFolderTest::kData);
const QString kBak = kDataName + ".bak";
const QString kCanceled = kDataName + ".canceled";

class SelectionFaultTest : public SelectionFolderTest {
  protected:
    void OpenAndChange() {
        const QStringList originals = {"o1", "o2", "o1"};
        WritePair(kOld, &originals);
        ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
        selection_.ApplyEdit(1, "o1", QStringLiteral("新しい"), true);
        ASSERT_TRUE(selection_.Modified());
    }
    static QStringList Names() {
        return QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    TextSelection selection_;
};

struct SaveFaultCase {
    const char* name;
    qint64 limit;  // bytes; the old data file has 46, the new one 50
    bool backupWritten;
};

class SaveFaultTest : public SelectionFaultTest,
                      public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(SaveFaultTest, OldDataFileStaysAndFailureIsReported) {
    const SaveFaultCase& c = GetParam();
    OpenAndChange();
    const QByteArray oldBytes = SixByteKeyFile(kOld);
    ASSERT_EQ(oldBytes.size(), 46);
    ASSERT_EQ(SixByteKeyFile(kNew).size(), 50);
    SaveOutcome outcome;
    {
        ScopedFileSizeLimit limit(static_cast<rlim_t>(c.limit));
        ASSERT_TRUE(limit.Applied());
        outcome = selection_.SaveSelection();
    }
    EXPECT_EQ(outcome.result, SaveResult::CreateFailed);
    // The canceled file is as large as the new data file: it fails too.
    EXPECT_EQ(outcome.dump, DumpResult::WriteFailed);
    EXPECT_EQ(Read(kDataName), oldBytes);
    QStringList expected = {kDataName, kDataName + ".org"};
    if (c.backupWritten) {
        expected.insert(1, kBak);
        EXPECT_EQ(Read(kBak), oldBytes);
    }
    EXPECT_EQ(Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaultTest,
                         ::testing::Values(SaveFaultCase{"NothingFits", 0, false},
                                           SaveFaultCase{"BackupCutShort", 45, false},
                                           SaveFaultCase{"BackupFitsDataFileDoesNot", 46, true},
                                           SaveFaultCase{"DataFileOneByteShort", 49, true}),
                         [](const ::testing::TestParamInfo<SaveFaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SelectionFaultTest, OldBackupStaysUntilTheNewOneIsComplete) {
    OpenAndChange();
    const QByteArray olderBackup = "an older backup";
    Write(kBak, olderBackup);
    SaveOutcome outcome;
    {
        // Room for neither the new backup (46 bytes) nor the data file (50).
        ScopedFileSizeLimit limit(45);
        ASSERT_TRUE(limit.Applied());
        outcome = selection_.SaveSelection();
    }
    EXPECT_EQ(outcome.result, SaveResult::CreateFailed);
    EXPECT_EQ(Read(kBak), olderBackup);
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kOld));
    EXPECT_EQ(Names(), (QStringList{kDataName, kBak, kDataName + ".org"}));

    // With room, the new backup replaces the older one.
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    EXPECT_EQ(Read(kBak), SixByteKeyFile(kOld));
}

TEST_F(SelectionFaultTest, SaveWithRoomForTheDataFileSucceeds) {
    OpenAndChange();
    ScopedFileSizeLimit limit(50);
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    EXPECT_EQ(Read(kDataName), SixByteKeyFile(kNew));
    EXPECT_EQ(Read(kBak), SixByteKeyFile(kOld));
}

TEST_F(SelectionFaultTest, CanceledFileThatCannotBeWrittenWholeKeepsTheOldOne) {
    OpenAndChange();
    const QByteArray earlier = "earlier canceled file";
    Write(kCanceled, earlier);
    for (const qint64 bytes : {0, 1, 25, 49}) {
        SCOPED_TRACE(bytes);
        DumpResult dump = DumpResult::NotNeeded;
        {
            ScopedFileSizeLimit limit(static_cast<rlim_t>(bytes));
            dump = selection_.DumpCanceled();
        }
        EXPECT_EQ(dump, DumpResult::WriteFailed);
        EXPECT_EQ(Read(kCanceled), earlier);
        EXPECT_EQ(Read(kDataName), SixByteKeyFile(kOld));
        EXPECT_EQ(Names(), (QStringList{kDataName, kCanceled, kDataName + ".org"}));
    }
    ScopedFileSizeLimit limit(50);
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::Written);
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile(kNew));
}

// An edit that would make the data file open as another layout: no key word
// and a one-unit first text reads as name-keyed. The data file keeps its bytes
// and the changes go to the canceled file; two units save as usual.
TEST_F(SelectionFaultTest, SaveKeepsADataFileThatWouldNotReadBack) {
    const QByteArray wordKeyed(
        "\x07\x00\x00\x00\x02\x00\x00\x00"
        "a\0b\0"
        "\x02\x00\x00\x00"
        "c\0d\0",
        20);
    for (const QString& text : {QStringLiteral("x"), QStringLiteral("xy")}) {
        SCOPED_TRACE(text.toStdString());
        Write(kDataName, wordKeyed);
        QFile::remove(kCanceled);
        TextSelection selection;
        ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
        ASSERT_EQ(selection.Count(), 2);
        selection.PasteEntry(1, text);
        const SaveOutcome outcome = selection.SaveSelection();
        if (text.size() == 1) {
            EXPECT_EQ(outcome.result, SaveResult::CreateFailed);
            EXPECT_EQ(outcome.dump, DumpResult::Written);
            EXPECT_EQ(Read(kDataName), wordKeyed);
            EXPECT_EQ(Read(kCanceled), QByteArray("\x07\x00\x00\x00\x01\x00\x00\x00"
                                                  "x\0"
                                                  "\x02\x00\x00\x00"
                                                  "c\0d\0",
                                                  18));
        } else {
            EXPECT_EQ(outcome.result, SaveResult::Saved);
            EXPECT_EQ(Read(kDataName), QByteArray("\x07\x00\x00\x00\x02\x00\x00\x00"
                                                  "x\0y\0"
                                                  "\x02\x00\x00\x00"
                                                  "c\0d\0",
                                                  20));
            EXPECT_FALSE(Exists(kCanceled));
        }
    }
}

}  // namespace
