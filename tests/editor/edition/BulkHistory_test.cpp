#include "BulkHistory.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>

namespace {

using fixture::ReadFile;
using fixture::WriteFile;

const QDateTime kFirst(QDate(2026, 12, 1), QTime(10, 0, 0));
const QDateTime kSecond(QDate(2026, 12, 1), QTime(10, 5, 0));

class BulkHistoryTest : public fixture::WorkFolderTest {};

TEST_F(BulkHistoryTest, RestorePutsFilesAndStatesBackAndCanItselfBeTakenBack) {
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "before-1");
    WriteFile(QStringLiteral("0001-0001_0_0.dat.state"), "state-1");
    WriteFile(QStringLiteral("0002-0001_0_0.dat"), "before-2");
    const QStringList names{"0001-0001_0_0.dat", "0002-0001_0_0.dat", "0003-0001_0_0.dat"};
    const QString id = RecordBulkOperation(QStringLiteral("."), bulkop::kImport, names, kFirst);
    ASSERT_EQ(id, QStringLiteral("20261201-100000 import"));

    // The operation: files replaced, a state file added and one removed, a file made.
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "after-1");
    ASSERT_TRUE(QFile::remove(QStringLiteral("0001-0001_0_0.dat.state")));
    WriteFile(QStringLiteral("0002-0001_0_0.dat"), "after-2");
    WriteFile(QStringLiteral("0002-0001_0_0.dat.state"), "state-2");
    WriteFile(QStringLiteral("0003-0001_0_0.dat"), "made");

    QString restoreId;
    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), id, &restoreId, kSecond),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "before-1");
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat.state")), "state-1");
    EXPECT_EQ(ReadFile(QStringLiteral("0002-0001_0_0.dat")), "before-2");
    EXPECT_FALSE(QFile::exists(QStringLiteral("0002-0001_0_0.dat.state")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("0003-0001_0_0.dat")));

    const QList<BulkOperation> listed = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, restoreId);
    EXPECT_EQ(listed[0].operation, QStringLiteral("restore"));
    EXPECT_EQ(listed[1].FileNames(), names);

    ASSERT_EQ(RestoreBulkOperation(QStringLiteral("."), restoreId, nullptr, kSecond),
              RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "after-1");
    EXPECT_FALSE(QFile::exists(QStringLiteral("0001-0001_0_0.dat.state")));
    EXPECT_EQ(ReadFile(QStringLiteral("0002-0001_0_0.dat.state")), "state-2");
    EXPECT_EQ(ReadFile(QStringLiteral("0003-0001_0_0.dat")), "made");
    EXPECT_EQ(RestoreBulkOperation(QStringLiteral("."), QStringLiteral("../x"), nullptr, kSecond),
              RestoreResult::NoSuchOperation);
}

TEST_F(BulkHistoryTest, KeepsTheNewestTwentyEvenWhenRestoringTheOldest) {
    WriteFile(QStringLiteral("0001-0001_0_0.dat"), "v0");
    for (int i = 0; i < kHistoryLimit + 3; ++i) {
        WriteFile(QStringLiteral("0001-0001_0_0.dat"), QByteArray("v") + QByteArray::number(i));
        ASSERT_FALSE(RecordBulkOperation(QStringLiteral("."), bulkop::kImport,
                                         {"0001-0001_0_0.dat"}, kFirst.addSecs(i))
                         .isEmpty());
    }
    QList<BulkOperation> listed = ListBulkOperations(QStringLiteral("."));
    ASSERT_EQ(listed.size(), kHistoryLimit);
    EXPECT_EQ(listed.back().time, kFirst.addSecs(3));
    ASSERT_EQ(
        RestoreBulkOperation(QStringLiteral("."), listed.back().id, nullptr, kFirst.addSecs(100)),
        RestoreResult::Restored);
    EXPECT_EQ(ReadFile(QStringLiteral("0001-0001_0_0.dat")), "v3");
    EXPECT_EQ(QDir(QStringLiteral(".history")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
              kHistoryLimit);
}

TEST(ManifestTest, RefusesNamesOutsideTheWorkFolder) {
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
    BulkOperation op{
        QString(), kFirst, QStringLiteral("import"), {{"0001-0001_0_0.dat", true, true}}};
    BulkOperation read;
    ASSERT_TRUE(ParseManifest(SerializeManifest(op), read));
    EXPECT_EQ(read.files, op.files);
    EXPECT_EQ(read.time, kFirst);
}

}  // namespace
