/*
 * Checks that KeepVersion copies an edition folder into versions/ under the edition's name and a
 * stamp, that NewestKeptVersion finds the copy again by that name, and that CountEditionWork
 * counts the work in a folder. The tests write small folders, pass a fixed time, and compare the
 * returned path with what is on disk. Relative names resolve against the current directory, so the
 * editions and versions/ sit side by side there.
 */
#include "KeepVersion.h"
#include "CarryOverFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

using carryfixture::Marked;
using carryfixture::WriteFolder;

class KeepVersionTest : public fixture::WorkFolderTest {};

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 5));

TEST_F(KeepVersionTest, CopiesDataOriginalsAndStatesButNotTheHistory) {
    WriteFolder(
        QStringLiteral("Ashen Crown"),
        {{"0001-0001_0_0.dat", {"a", "b"}, {"A", "b"}, {{1, Marked("b", EntryMark::Translated)}}}});
    // Neither file may reach the copy: one adds .txt to a data file's name, the other ends in .dat
    // but is not named like a data file.
    fixture::WriteFile(QStringLiteral("Ashen Crown/0001-0001_0_0.dat.txt"), "text");
    fixture::WriteFile(QStringLiteral("Ashen Crown/notes.dat"), "x");
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Ashen Crown/.history/x")));

    const QString copy = KeepVersion(QStringLiteral("Ashen Crown"), kNoon);
    EXPECT_EQ(copy, QDir::current().absoluteFilePath("versions/Ashen Crown 20261215-120005"));
    // Names with a leading dot are left out of a listing on Unix unless Hidden is given, so
    // without it a copied .history would go unnoticed.
    EXPECT_EQ(
        QDir(copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"0001-0001_0_0.dat", "0001-0001_0_0.dat.org", "0001-0001_0_0.dat.state"}));
    EXPECT_EQ(fixture::ReadFile(copy + "/0001-0001_0_0.dat.state"),
              fixture::ReadFile("Ashen Crown/0001-0001_0_0.dat.state"));
    // A second copy in the same second gets a name of its own.
    const QString second = KeepVersion(QStringLiteral("Ashen Crown"), kNoon);
    EXPECT_EQ(second, copy + " 2");
    // Both copies carry the same stamp, so the suffix has to decide: the name ending in "120005 2"
    // is newer than the one ending in "120005".
    EXPECT_EQ(NewestKeptVersion(QStringLiteral("versions"), QStringLiteral("Ashen Crown")), second);
    EXPECT_TRUE(
        NewestKeptVersion(QStringLiteral("versions"), QStringLiteral("Frost Gate")).isEmpty());
    EXPECT_TRUE(KeepVersion(QStringLiteral("absent"), kNoon).isEmpty());
}

// The carry-over dialog looks for "<edition> <stamp>": a folder given with a
// trailing separator or a dot part still names its edition.
TEST_F(KeepVersionTest, AFolderGivenWithATrailingSlashKeepsItsEditionName) {
    WriteFolder(QStringLiteral("Ashen Crown"), {{"0001-0001_0_0.dat", {"a"}, {"A"}, {}}});
    for (const char* given : {"Ashen Crown/", "./Ashen Crown/./"}) {
        SCOPED_TRACE(given);
        const QString copy = KeepVersion(QString::fromUtf8(given), kNoon);
        // The second round uses the same time and gets a suffix, so only the start of the name is
        // compared.
        EXPECT_TRUE(
            QFileInfo(copy).fileName().startsWith(QStringLiteral("Ashen Crown 20261215-120005")))
            << copy.toStdString();
        EXPECT_EQ(NewestKeptVersion(QStringLiteral("versions"), QStringLiteral("Ashen Crown")),
                  copy);
    }
    // Nothing half-copied is left under a hidden name either.
    EXPECT_EQ(QDir(QStringLiteral("versions"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              2);
}

TEST_F(KeepVersionTest, CountsChangedTextsAndStatesPerFile) {
    WriteFolder(QStringLiteral("w"), {{"0001-0001_0_0.dat",
                                       {"a", "b", "c"},
                                       {"A", "b", "C"},
                                       {{1, Marked("b", EntryMark::Review)}}},
                                      {"0002-0001_0_0.dat", {"a"}, {}, {}}});
    // Entries 0 and 2 differ between the two lists, and entry 1 is equal in both but marked
    // Review: 3 texts in 1 file. The second data file adds to neither count.
    const EditionWork work = CountEditionWork(QStringLiteral("w"));
    EXPECT_EQ(work.texts, 3);
    EXPECT_EQ(work.files, 1);
    EXPECT_FALSE(CountEditionWork(QStringLiteral("absent")).Any());
}

}  // namespace
