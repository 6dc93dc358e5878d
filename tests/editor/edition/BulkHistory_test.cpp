/*
 * Runs the record, list, prune and restore calls against real files: a record is a folder under
 * .history holding copies of the named files and a manifest. The usual path through a test is to
 * write data files, take a record, change the files, then compare bytes on disk and the listed
 * ids. Data and history paths are relative to the current folder, and most times are passed in, so
 * that ids and order can be foretold. The two manifest tests at the end touch no folder and only
 * turn manifests into bytes and back.
 */
#include "BulkHistory.h"
#include "RecordingReporter.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QMap>

#include <functional>

namespace {

using fixture::ReadFile;
using fixture::WriteFile;

// Local time without a stated offset. The id of a record is made from it: 10:00:00 on this day
// gives "20261201-100000" and then the operation's name.
const QDateTime kFirst(QDate(2026, 12, 1), QTime(10, 0, 0));
const QDateTime kSecond(QDate(2026, 12, 1), QTime(10, 5, 0));

constexpr char kName[] = "0001-0001_0_0.dat";

class BulkHistoryTest : public fixture::WorkFolderTest {
  protected:
    // Records the single file kName as a replace operation. An empty id means that nothing was
    // recorded, so callers check the result even where they do not need the id.
    static QString Record(const QDateTime& when, Reporter* reporter = nullptr) {
        return RecordBulkOperation(QStringLiteral("."), bulkop::kReplace, {kName}, when, reporter);
    }
    // Keeps the order of ListBulkOperations, which is newest first; the tests rely on the first id
    // being the latest record.
    static QStringList ListedIds() {
        QStringList ids;
        for (const BulkOperation& operation : ListBulkOperations(QStringLiteral("."))) {
            ids.append(operation.id);
        }
        return ids;
    }
};

// Every file under `folder` with its bytes, links as their targets' names.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    // A map sorted by path, so two snapshots compare equal whatever order the folder was read in.
    QMap<QString, QByteArray> files;
    // Subdirectories without FollowSymlinks lists a link but does not walk into it. Hidden is
    // needed to see .history where a leading dot hides a folder.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QFile file(entry.filePath());
        // The link test must come first: isDir and open both look through a link, so a link to a
        // folder would otherwise be stored as "<folder>" and a link to a file as that file's
        // bytes.
        files.insert(entry.filePath(), entry.isSymLink() ? entry.symLinkTarget().toUtf8()
                                       : entry.isDir()   ? QByteArray("<folder>")
                                       : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                        : QByteArray("<unread>"));
    }
    return files;
}

TEST_F(BulkHistoryTest, RestorePutsFilesAndStatesBackAndCanItselfBeTakenBack) {
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "before-1");
    WriteFile(QStringLiteral("0001-0001_0_0.dat.state"), "state-1");
    WriteFile(QStringLiteral("0002-0001_0_0.dat"), "before-2");
    // The third file does not exist yet. The record has to remember its absence, since that is
    // what lets the restore delete the file the operation makes.
    const QStringList names{"0001-0001_0_0.dat", "0002-0001_0_0.dat", "0003-0001_0_0.dat"};
    const QString id = RecordBulkOperation(QStringLiteral("."), bulkop::kImport, names, kFirst);
    ASSERT_EQ(id, QStringLiteral("20261201-100000 import"));

    // The operation: files replaced, a state file added and one removed, a file made.
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "after-1");
    ASSERT_TRUE(QFile::remove(QStringLiteral("0001-0001_0_0.dat.state")));
    WriteFile(QStringLiteral("0002-0001_0_0.dat"), "after-2");
    WriteFile(QStringLiteral("0002-0001_0_0.dat.state"), "state-2");
    WriteFile(QStringLiteral("0003-0001_0_0.dat"), "made");

    // A restore first records the state it is about to replace, and hands back the id of that
    // record here; restoring that id later undoes the restore.
    QString restoreId;
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), id, &restoreId, kSecond),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "before-1");
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat.state")), "state-1");
    EXPECT_EQ(ReadFile(QStringLiteral("0002-0001_0_0.dat")), "before-2");
    // Absence is restored as well: this state file was added after the record, so it has to go,
    // and so does the third data file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("0002-0001_0_0.dat.state")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("0003-0001_0_0.dat")));

    const QList<BulkOperation> listed = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, restoreId);
    EXPECT_EQ(listed[0].operation, QStringLiteral("restore"));
    EXPECT_EQ(listed[1].FileNames(), names);

    // Uses kSecond again, so the record made by this restore falls in the same second as the
    // record it reads from. The copies being read must survive that.
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), restoreId, nullptr, kSecond),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "after-1");
    EXPECT_FALSE(QFile::exists(QStringLiteral("0001-0001_0_0.dat.state")));
    EXPECT_EQ(ReadFile(QStringLiteral("0002-0001_0_0.dat.state")), "state-2");
    EXPECT_EQ(ReadFile(QStringLiteral("0003-0001_0_0.dat")), "made");
    // An id is used as a folder name under .history, so one that climbs out with ".." is answered
    // as unknown.
    EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), QStringLiteral("../x"), nullptr, kSecond),
              RestoreResult::NoSuchOperation);
}

TEST_F(BulkHistoryTest, KeepsTheNewestTwentyEvenWhenRestoringTheOldest) {
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "v0");
    for (int i = 0; i < kHistoryLimit + 3; ++i) {
        // Written before the record is taken, so record i holds the text "v" followed by i.
        WriteFile(QStringLiteral("0001-0001_0_0.dat"), QByteArray("v") + QByteArray::number(i));
        ASSERT_FALSE(RecordBulkOperation(QStringLiteral("."), bulkop::kImport,
                                         {"0001-0001_0_0.dat"}, kFirst.addSecs(i))
                         .isEmpty());
    }
    QList<BulkOperation> listed = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(listed.size(), kHistoryLimit);
    // Three records more than the limit were made, so those of i = 0, 1 and 2 are gone and the
    // oldest left is i = 3, which holds "v3".
    EXPECT_EQ(listed.back().time, kFirst.addSecs(3));
    // The hard case for pruning: the restore adds a record to a full history, and the oldest one,
    // next to be dropped, is the very one being restored. Its copies must still be there when they
    // are read.
    ASSERT_EQ(
        RestoreBulkOperation(QStringLiteral("."), listed.back().id, nullptr, kFirst.addSecs(100)),
        RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "v3");
    // Counts folders on disk rather than listed records, so a pruned record that left its folder
    // behind would show.
    EXPECT_EQ(QDir(QStringLiteral(".history")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
              kHistoryLimit);
}

// A link in the history or among the files it copies is never followed: the
// folder it points to, outside the work folder, keeps every byte and entry.
TEST_F(BulkHistoryTest, LinksAreReportedAndLeftAloneAndNothingOutsideIsTouched) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString photos = outside.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(photos + "/2026"));
    fixture::WriteFile(photos + "/a.jpg", "jpeg bytes");
    fixture::WriteFile(photos + "/2026/b.jpg", "more bytes");
    const QString outsideFile = photos + "/a.jpg";
    // Each case sets up one link in arrange and runs one call in act. The link text serves twice:
    // as a part of the reported message and as the end of the link's path.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void(Reporter&)> act;
        QString link;  // the link the reporter names, which stays a link
    } cases[] = {
        {"an entry of .history links to a folder outside; a record prunes",
         [&] {
             ASSERT_TRUE(QDir().mkpath(QStringLiteral(".history")));
             ASSERT_TRUE(QFile::link(photos, QStringLiteral(".history/x")));
         },
         [](Reporter& r) { EXPECT_FALSE(Record(kFirst, &r).isEmpty()); }, ".history/x"},
        {".history itself links to a folder outside",
         [&] { ASSERT_TRUE(QFile::link(photos, QStringLiteral(".history"))); },
         [](Reporter& r) { EXPECT_TRUE(Record(kFirst, &r).isEmpty()); }, ".history"},
        {"a record folder holds a link and is pruned",
         [&] {
             // Fills the history exactly to the limit, so the record made in act is one too many
             // and this oldest folder is pruned. That record must still succeed, while the link
             // inside the pruned folder stays.
             const QString oldest = Record(kFirst);
             ASSERT_TRUE(QFile::link(photos, QStringLiteral(".history/%1/photos").arg(oldest)));
             for (int i = 1; i < kHistoryLimit; ++i) {
                 ASSERT_FALSE(Record(kFirst.addSecs(i)).isEmpty());
             }
         },
         [](Reporter& r) { EXPECT_FALSE(Record(kSecond, &r).isEmpty()); }, "/photos"},
        {"the data file links to a file outside",
         [&] {
             ASSERT_TRUE(QFile::remove(kName));
             ASSERT_TRUE(QFile::link(outsideFile, kName));
         },
         [](Reporter& r) { EXPECT_TRUE(Record(kFirst, &r).isEmpty()); }, kName},
        {"a restore onto a data file that became a link",
         [&] {
             // The record is taken while the file is still a plain one, so its copy is good and
             // only the target of the restore is a link.
             ASSERT_FALSE(Record(kFirst).isEmpty());
             ASSERT_TRUE(QFile::remove(kName));
             ASSERT_TRUE(QFile::link(outsideFile, kName));
         },
         [](Reporter& r) {
             // value(0) gives an empty id when nothing is listed, where first() would not be
             // allowed; the expectation then fails instead of the program.
             EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), ListedIds().value(0), nullptr,
                                            kSecond, &r),
                       RestoreResult::Failed);
         },
         kName},
        {"a restore from a record whose copy is a link",
         [&] {
             const QString id = Record(kFirst);
             const QString copy = QStringLiteral(".history/%1/%2").arg(id, kName);
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_TRUE(QFile::link(outsideFile, copy));
             // Differs from the recorded bytes, so the restore has something to change, and the
             // check in act can tell that the failed restore left the file as it was.
             fixture::WriteFile(kName, "after");
         },
         [](Reporter& r) {
             EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), ListedIds().value(0), nullptr,
                                            kSecond, &r),
                       RestoreResult::Failed);
             EXPECT_EQ(fixture::ReadFile(kName), "after");
         },
         kName},
    };
    const QMap<QString, QByteArray> before = Snapshot(outside.path());
    // The four entries are photos, photos/2026, a.jpg and b.jpg. Without this check an empty
    // snapshot would equal every later empty one and prove nothing.
    ASSERT_EQ(before.size(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Never removeRecursively through a link left by a failed case.
        if (QFileInfo(QStringLiteral(".history")).isSymLink()) {
            ASSERT_TRUE(QFile::remove(QStringLiteral(".history")));
        }
        // Also returns true when there is no such folder, so the first case passes here too.
        ASSERT_TRUE(QDir(QStringLiteral(".history")).removeRecursively());
        // The previous case may have left a link under this name, and writing through it would
        // overwrite the file outside. The result is not checked because the file may be absent.
        QFile::remove(kName);
        fixture::WriteFile(kName, "before");
        c.arrange();
        RecordingReporter reporter;
        c.act(reporter);
        EXPECT_EQ(Snapshot(outside.path()), before);
        const QStringList said = reporter.Texts();
        const auto named = std::find_if(
            said.begin(), said.end(), [&c](const QString& text) { return text.contains(c.link); });
        EXPECT_NE(named, said.end()) << said.join('\n').toStdString();
        // One link gives one message, even when both the pruning and the copying could have met
        // it.
        EXPECT_EQ(reporter.messages.size(), 1);
        bool stillLink = false;
        for (const QString& path : Snapshot(QStringLiteral(".")).keys()) {
            // Paths in the snapshot start at ".", such as "./.history/x", so they are matched by
            // their end. isSymLink then tells the link from a plain file or folder that took its
            // place.
            stillLink = stillLink || (path.endsWith(c.link) && QFileInfo(path).isSymLink());
        }
        EXPECT_TRUE(stillLink);
        if (QFileInfo(QStringLiteral(".history")).isSymLink()) {
            QFile::remove(QStringLiteral(".history"));
        }
    }
}

// Records are ordered by the order they were made: a clock set back (or a
// new time zone) never makes the record just made the oldest, to be pruned.
TEST_F(BulkHistoryTest, TheRecordJustMadeIsTheNewestWhateverTheClockSays) {
    fixture::WriteFile(kName, "v");
    for (int i = 0; i < kHistoryLimit; ++i) {
        ASSERT_FALSE(Record(kFirst.addSecs(i)).isEmpty());
    }
    // A day before every other record. Ordered by time it would be the oldest of kHistoryLimit + 1
    // records and be pruned at once.
    const QString setBack = Record(kFirst.addDays(-1));
    const QStringList ids = ListedIds();
    ASSERT_EQ(ids.size(), kHistoryLimit);
    EXPECT_EQ(ids.first(), setBack);

    // The time keeps its offset from UTC.
    const QDateTime tokyo(QDate(2026, 12, 1), QTime(10, 0), Qt::OffsetFromUTC, 9 * 3600);
    const QString zoned = Record(tokyo);
    const BulkOperation newest = ListBulkOperations(QStringLiteral(".")).first();
    EXPECT_EQ(newest.id, zoned);
    EXPECT_EQ(newest.time, tokyo);
    // Checked apart from the time because QDateTime compares instants: 10:00 at +09:00 equals
    // 01:00 UTC, so the line above would pass even if the offset were lost.
    EXPECT_EQ(newest.time.offsetFromUtc(), 9 * 3600);
}

// Manifests written before records had a sequence still list and restore;
// they count as older than any sequenced record, and among themselves go by
// their time.
TEST_F(BulkHistoryTest, RecordsWithoutASequenceAreOlderThanAnyWithOne) {
    fixture::WriteFile(kName, "now");
    // Returns nothing, as ASSERT_TRUE requires; a failure in it leaves only the lambda, and the
    // test goes on.
    const auto writeOld = [](const QString& id, const char* time, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(".history/" + id));
        fixture::WriteFile(QStringLiteral(".history/%1/%2").arg(id, kName), bytes);
        // A version 1 manifest, with no sequence and a time without an offset. It is written by
        // hand so that the old form stays covered whatever the present writer produces.
        fixture::WriteFile(".history/" + id + "/manifest.json",
                           QByteArray("{\"version\": 1, \"operation\": \"import\", \"time\": \"") +
                               time +
                               "\", \"files\": [{\"name\": \"0001-0001_0_0.dat\", "
                               "\"existed\": true, \"state\": false}]}");
    };
    // Both old times lie years after kFirst, so ordering by time alone would put them before the
    // sequenced record instead of behind it.
    writeOld(QStringLiteral("20300101-000000 import"), "2030-01-01T00:00:00.000", "old-2030");
    writeOld(QStringLiteral("20290101-000000 import"), "2029-01-01T00:00:00.000", "old-2029");
    const QString sequenced = Record(kFirst);
    EXPECT_EQ(ListedIds(),
              (QStringList{sequenced, "20300101-000000 import", "20290101-000000 import"}));
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), QStringLiteral("20290101-000000 import"),
                                   nullptr, kSecond),
              RestoreResult::Restored);
    EXPECT_EQ(fixture::ReadFile(kName), "old-2029");
    EXPECT_EQ(ListBulkOperations(QStringLiteral(".")).first().operation, QStringLiteral("restore"));
}

// A folder without a manifest is pruned only once its writer is gone.
TEST_F(BulkHistoryTest, ARecordStillBeingWrittenIsNeverPruned) {
    fixture::WriteFile(kName, "v");
    for (const char* name : {"held", "stale", "unlocked"}) {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(".history/") + name));
    }
    QLockFile held(QStringLiteral(".history/held/") + kRecordLockName);
    ASSERT_TRUE(held.tryLock(0));
    // A lock left by a process that has ended: its number is past any a
    // system hands out.
    constexpr qint64 kEndedProcess = 2147483646;
    {
        // QLockFile writes the process id on its first line. Only that line is swapped, so the
        // copy in "stale" otherwise looks like a lock made here. The probe's own file goes when
        // this scope ends.
        QLockFile probe(QStringLiteral("probe.lock"));
        ASSERT_TRUE(probe.tryLock(0));
        QByteArray lines = fixture::ReadFile(QStringLiteral("probe.lock"));
        lines.replace(0, lines.indexOf('\n'), QByteArray::number(kEndedProcess));
        fixture::WriteFile(QStringLiteral(".history/stale/") + kRecordLockName, lines);
    }
    // The real clock, since the folders were made just now and a fixed date would give them an
    // arbitrary age.
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_FALSE(Record(now).isEmpty());
    const auto folders = [] {
        return QDir(QStringLiteral(".history")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    EXPECT_TRUE(folders().contains("held"));
    EXPECT_FALSE(folders().contains("stale"));
    EXPECT_TRUE(folders().contains("unlocked"));  // no lock yet, and young

    // Two hours on, "unlocked" counts as old, but "held" is just as old and stays: a live lock
    // outweighs age.
    ASSERT_FALSE(Record(now.addSecs(2 * 3600)).isEmpty());
    EXPECT_TRUE(folders().contains("held"));
    EXPECT_FALSE(folders().contains("unlocked"));  // no lock, and old: its writer is gone
    // Only the two finished records; "held" is still on disk but has no manifest, so it is not
    // listed.
    EXPECT_EQ(ListedIds().size(), 2);
}

// An operation begun and finished without a change keeps no record, and
// pushes none out; one that changed a file keeps its record.
TEST_F(BulkHistoryTest, AnOperationThatChangedNothingLeavesNoRecord) {
    fixture::WriteFile(kName, "v");
    fixture::WriteFile(QString(kName) + ".state", "s");
    QStringList real;
    for (int i = 0; i < kHistoryLimit; ++i) {
        // Prepended to match the newest-first order of the list it is compared with.
        real.prepend(Record(kFirst.addSecs(i)));
    }
    // The history is already full, so if beginning an operation pruned for good, each of these
    // rounds would cost a real record.
    for (int i = 0; i < kHistoryLimit; ++i) {
        const QString id = BeginBulkOperation(QStringLiteral("."), bulkop::kPoImport, {kName});
        ASSERT_FALSE(id.isEmpty());
        fixture::WriteFile(kName, "v");  // written again with the same bytes
        // False means that the record was dropped. The file was written anew, so the decision has
        // to rest on its bytes and not on its modification time.
        EXPECT_FALSE(FinishBulkOperation(QStringLiteral("."), id));
    }
    EXPECT_EQ(ListedIds(), real);

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"data file", [] { fixture::WriteFile(kName, "w"); }},
        {"state file", [] { fixture::WriteFile(QString(kName) + ".state", "t"); }},
        {"state file removed", [] { ASSERT_TRUE(QFile::remove(QString(kName) + ".state")); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // The round before may have changed or removed the state file. It is put back before the
        // operation begins, so that only c.change() counts as a change.
        fixture::WriteFile(QString(kName) + ".state", "s");
        const QString id = BeginBulkOperation(QStringLiteral("."), bulkop::kPoImport, {kName});
        c.change();
        EXPECT_TRUE(FinishBulkOperation(QStringLiteral("."), id));
        EXPECT_EQ(ListedIds().first(), id);
        EXPECT_EQ(ListedIds().size(), kHistoryLimit);
    }
    // A restore that would change nothing writes and records nothing.
    const QString newest = ListedIds().first();
    // The newest record comes from the "state file removed" round, so this restore brings the
    // state file back. After it the folder matches the record, and the same restore has nothing
    // left to do.
    EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), newest), RestoreResult::Restored);
    const QStringList afterRestore = ListedIds();
    EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), newest), RestoreResult::Unchanged);
    EXPECT_EQ(ListedIds(), afterRestore);
}

TEST(ManifestTest, RefusesNamesOutsideTheWorkFolder) {
    // Parent folder, absolute path, ".." after a good name, backslash and drive letter all lead
    // elsewhere. The last two stay in the folder but are refused too, for the leading dot and the
    // wrong ending.
    const char* names[] = {
        "../0001-0001_0_0.dat",  "/tmp/0001-0001_0_0.dat", "0001-0001_0_0.dat/../../x.dat",
        "..\\0001-0001_0_0.dat", "C:0001-0001_0_0.dat",    ".0001-0001_0_0.dat",
        "0001-0001_0_0.txt"};
    for (const char* name : names) {
        BulkOperation op;
        op.operation = QStringLiteral("import");
        op.time = kFirst;
        op.files = {{QString::fromLatin1(name), true, false}};
        BulkOperation read;
        EXPECT_FALSE(ParseManifest(SerializeManifest(op), read)) << name;
    }
    BulkOperation op{QString(),
                     kFirst.toOffsetFromUtc(-5 * 3600),
                     41,
                     QStringLiteral("import"),
                     {{"0001-0001_0_0.dat", true, true}}};
    BulkOperation read;
    ASSERT_TRUE(ParseManifest(SerializeManifest(op), read));
    EXPECT_EQ(read.files, op.files);
    // The same instant as kFirst although it was stored at five hours behind UTC; the offset
    // itself is checked next.
    EXPECT_EQ(read.time, kFirst);
    EXPECT_EQ(read.time.offsetFromUtc(), -5 * 3600);
    EXPECT_EQ(read.sequence, 41);
}

TEST(ManifestTest, AVersionTwoManifestNeedsAWholePositiveSequence) {
    // Zero, negative, fractional, a string, null, and a number far beyond any integer type.
    const char* sequences[] = {"0", "-1", "1.5", "\"3\"", "null", "1e300"};
    const QByteArray rest =
        ", \"operation\": \"import\", \"time\": \"2026-12-01T10:00:00.000+09:00\", "
        "\"files\": []}";
    BulkOperation read;
    for (const char* sequence : sequences) {
        EXPECT_FALSE(
            ParseManifest(QByteArray("{\"version\": 2, \"sequence\": ") + sequence + rest, read))
            << sequence;
    }
    EXPECT_FALSE(ParseManifest(QByteArray("{\"version\": 2") + rest, read));
    EXPECT_FALSE(ParseManifest(QByteArray("{\"version\": 3, \"sequence\": 1") + rest, read));
    // The same remaining fields are accepted with a good sequence, which shows that the refusals
    // above come from the sequence or the version and not from the empty file list.
    ASSERT_TRUE(ParseManifest(QByteArray("{\"version\": 2, \"sequence\": 7") + rest, read));
    EXPECT_EQ(read.sequence, 7);
}

}  // namespace
