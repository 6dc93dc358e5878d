// The autosave journal's rules: its bytes in the data file's own layout,
// written off the caller's thread and replaced by later tables, the journal a
// crashed session left found and counted, and kept aside instead of replaced.
// Also the canceled file that a declined offer leaves: no Cancel replaces it.
#include "AutosaveJournal.h"
#include "DataFile.h"
#include "SelectionFixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kDataName = QString::fromLatin1(fixture::WorkFolderTest::kData);
const QString kJournal = kDataName + ".autosave";

// ReadWrite opens the file without truncating it, so only the time changes. A failed ASSERT leaves
// just this helper; the calling test goes on.
void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the test continues with whatever the table holds.
TextTable ReadTable(const QString& name) {
    QFile file(name);
    TextTable table;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1)
        << name.toStdString();
    return table;
}

QStringList Texts(const TextTable& table) {
    QStringList texts;
    for (const TextEntry& entry : table.Entries) {
        texts.append(entry.Text);
    }
    return texts;
}

class AutosaveJournalTest : public SelectionFolderTest {
  protected:
    // Writes the data file and reads it back, so the table is one that came from a real file. Any
    // earlier data file is replaced and gets a new time, so a test that needs a certain time must
    // set it after this call.
    TextTable Opened(const QStringList& texts) {
        Write(kDataName, SixByteKeyFile(texts));
        return ReadTable(kDataName);
    }
    // Ten minutes back, so that times ten seconds to either side are still in the past. Setting
    // both files' times from it makes their order certain without waiting between writes.
    const QDateTime base_ = QDateTime::currentDateTime().addSecs(-600);
};

TEST_F(AutosaveJournalTest, TheJournalIsTheDataFilesOwnLayoutWrittenWhole) {
    TextTable table = Opened({"one", "two"});
    table.At(1).Text = QStringLiteral("zwei");
    {
        AutosaveJournal journal(kDataName);
        // The journal was given a relative name but reports an absolute path.
        EXPECT_EQ(journal.Path(), QDir::current().absoluteFilePath(kJournal));
        journal.Write(table);
        // Write only hands the table over. Until this returns, the file may be absent or old and
        // LastWriteOk may not yet speak of this table.
        journal.WaitForWrites();
        EXPECT_TRUE(journal.LastWriteOk());
        // Byte for byte what a save would write.
        EXPECT_EQ(Read(kJournal), SixByteKeyFile({"one", "zwei"}));
        // Changes the first entry as well, so the next check shows that the second journal holds
        // both edits and has replaced the first one.
        table.At(0).Text = QStringLiteral("eins");
        journal.Write(table);
        journal.WaitForWrites();
        EXPECT_EQ(Texts(ReadTable(kJournal)), (QStringList{"eins", "zwei"}));
        EXPECT_TRUE(journal.Remove());
        EXPECT_FALSE(Exists(kJournal));
    }
    // The data file itself is never touched.
    EXPECT_EQ(Read(kDataName), SixByteKeyFile({"one", "two"}));
}

// The table is changed again as soon as Write returns, perhaps while an earlier one is still being
// written. Tables in between need not reach the disk, but after the wait the file must hold the
// last, "200", and not an older one that finished late.
TEST_F(AutosaveJournalTest, ManyTablesInARowLeaveTheLastOne) {
    TextTable table = Opened({"0"});
    AutosaveJournal journal(kDataName);
    for (int i = 1; i <= 200; ++i) {
        table.At(0).Text = QString::number(i);
        journal.Write(table);
    }
    journal.WaitForWrites();
    EXPECT_EQ(Texts(ReadTable(kJournal)), QStringList{"200"});
}

TEST_F(AutosaveJournalTest, AJournalThatCannotBeWrittenSaysSo) {
    const TextTable table = Opened({"one"});
    MakeFolder(kJournal);  // a folder in its place
    AutosaveJournal journal(kDataName);
    journal.Write(table);
    journal.WaitForWrites();
    EXPECT_FALSE(journal.LastWriteOk());
}

// A failing disk is told when writes start failing and when they work again,
// never once per write.
TEST_F(AutosaveJournalTest, TheResultIsToldOnlyWhenItChanges) {
    // A journal starts out as working, so a first success is no change and is not told. Three
    // failures in a row then give one false, and two successes after them one true.
    const TextTable table = Opened({"one"});
    AutosaveJournal journal(kDataName);
    QList<bool> told;
    journal.SetResultHandler([&told](bool ok) { told.append(ok); });
    const auto write = [&] {
        journal.Write(table);
        journal.WaitForWrites();
    };
    write();
    EXPECT_TRUE(told.isEmpty());
    // The file has to go first, since a folder cannot be made under a name that is taken.
    ASSERT_TRUE(QFile::remove(kJournal));
    MakeFolder(kJournal);  // a folder in its place
    write();
    write();
    write();
    EXPECT_EQ(told, QList<bool>{false});
    // rmdir removes only an empty folder, so this also shows that the failed writes left nothing
    // inside.
    ASSERT_TRUE(QDir().rmdir(kJournal));
    write();
    write();
    EXPECT_EQ(told, (QList<bool>{false, true}));
    EXPECT_TRUE(journal.LastWriteOk());
}

TEST_F(AutosaveJournalTest, OnlyANewerJournalOfTheSameEntriesWithChangesIsFound) {
    // The found case counts entries whose text differs from the current table: "one" to "x" and
    // "three" to "y" make 2. A journal with the same texts is not found at all, rather than found
    // with 0 changes.
    const struct {
        const char* name;
        std::optional<QStringList> journal;  // none: no journal
        bool newer;
        int changes;  // -1: not found
    } cases[] = {
        {"no journal", std::nullopt, true, -1},
        {"newer, two changes", QStringList{"x", "two", "y"}, true, 2},
        {"older than the data file", QStringList{"x", "two", "y"}, false, -1},
        {"another number of entries", QStringList{"x", "two"}, true, -1},
        {"the same texts", QStringList{"one", "two", "three"}, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(kJournal);
        const TextTable current = Opened({"one", "two", "three"});
        // Set after the data file is written, because writing would move the time to now and make
        // it newer than the journal.
        SetTime(kDataName, base_);
        if (c.journal) {
            Write(kJournal, SixByteKeyFile(*c.journal));
            SetTime(kJournal, base_.addSecs(c.newer ? 10 : -10));
        }
        const std::optional<JournalFound> found = FindNewerJournal(kDataName, current);
        ASSERT_EQ(found.has_value(), c.changes >= 0);
        if (found) {
            EXPECT_EQ(found->changes, c.changes);
            EXPECT_EQ(Texts(found->table), *c.journal);
        }
    }
}

// The journal is moved, not copied, so its usual name is free for the next Write. A name already
// taken gets "-2" and the earlier file keeps its bytes.
TEST_F(AutosaveJournalTest, AJournalSetAsideKeepsItsBytesUnderAStampedName) {
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0, 40));
    Write(kJournal, "first");
    EXPECT_EQ(SetJournalAside(kDataName, now), kJournal + ".20261215-120040");
    Write(kJournal, "second");
    // Within the same second the name is not taken twice.
    EXPECT_EQ(SetJournalAside(kDataName, now), kJournal + ".20261215-120040-2");
    EXPECT_EQ(Read(kJournal + ".20261215-120040"), "first");
    EXPECT_EQ(Read(kJournal + ".20261215-120040-2"), "second");
    EXPECT_FALSE(Exists(kJournal));
    // With no journal there, the returned name is empty.
    EXPECT_EQ(SetJournalAside(kDataName, now), QString());  // nothing to move
}

TEST(JournalQuestion, CountsTheChangesAndNamesTheFile) {
    EXPECT_EQ(JournalRestoreQuestion(3, QStringLiteral("0001-0002_3_4.dat")),
              QStringLiteral("前回の編集中の変更（3件）を復元しますか？\n0001-0002_3_4.dat"));
}

// --- a canceled file offered back and declined ------------------------------------

TEST_F(AutosaveJournalTest, ACanceledFileNotRestoredIsNeverReplaced) {
    const QString canceled = kDataName + ".canceled";
    const QStringList originals{"o1", "o2"};
    // Each round starts from the same files: the wildcard also clears the stamped canceled files
    // of the round before, which would upset the count at the end.
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restored" : "declined");
        for (const QString& name : QDir().entryList({canceled + u'*'})) {
            QFile::remove(name);
        }
        WritePair({"c1", "c2"}, &originals);
        Write(canceled, SixByteKeyFile({"kept", "c2"}));
        // Both times are set after the writes. The canceled file must be the newer one, here by
        // ten seconds, for the selection to offer it.
        SetTime(kDataName, base_);
        SetTime(canceled, base_.addSecs(10));
        TextSelection selection;
        ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
        ASSERT_TRUE(selection.HasNewerCanceled());
        if (restore) {
            selection.RestoreCanceled();
        }
        // PasteEntry counts from 1, so this replaces the second text. The first one then tells
        // where the dump came from: "kept" from the restored canceled file, "c1" from the data
        // file.
        selection.PasteEntry(2, QStringLiteral("new"));
        ASSERT_EQ(selection.DumpCanceled(), DumpResult::Written);
        // Once restored, the canceled file's content lives on in the selection, so the dump may
        // replace it. If declined, it exists only in that file, so the dump goes to a longer name
        // beside it.
        if (restore) {
            EXPECT_EQ(selection.DumpedFileName(), canceled);
            EXPECT_EQ(Texts(ReadTable(canceled)), (QStringList{"kept", "new"}));
        } else {
            EXPECT_EQ(Texts(ReadTable(canceled)), (QStringList{"kept", "c2"}));
            EXPECT_TRUE(selection.DumpedFileName().startsWith(canceled + u'.'));
            EXPECT_EQ(Texts(ReadTable(selection.DumpedFileName())), (QStringList{"c1", "new"}));
            // A second dump of the same opening replaces its own first one.
            selection.PasteEntry(1, QStringLiteral("again"));
            const QString first = selection.DumpedFileName();
            ASSERT_EQ(selection.DumpCanceled(), DumpResult::Written);
            EXPECT_EQ(selection.DumpedFileName(), first);
            EXPECT_EQ(Texts(ReadTable(first)), (QStringList{"again", "new"}));
        }
        // Restored leaves the one canceled file; declined leaves that file and a single dump,
        // although two dumps were made.
        EXPECT_EQ(QDir().entryList({canceled + u'*'}).size(), restore ? 1 : 2);
    }
}

}  // namespace
