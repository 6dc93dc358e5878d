#include "KeepVersion.h"
#include "CarryOverFixture.h"

#include <QDir>

namespace {

using carryfixture::Marked;
using carryfixture::WriteFolder;

class KeepVersionTest : public fixture::WorkFolderTest {};

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 5));

TEST_F(KeepVersionTest, CopiesDataOriginalsAndStatesButNotTheHistory) {
    WriteFolder(
        QStringLiteral("Ashen Crown"),
        {{"0001-0001_0_0.dat", {"a", "b"}, {"A", "b"}, {{1, Marked("b", EntryMark::Translated)}}}});
    fixture::WriteFile(QStringLiteral("Ashen Crown/0001-0001_0_0.dat.txt"), "text");
    fixture::WriteFile(QStringLiteral("Ashen Crown/notes.dat"), "x");
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Ashen Crown/.history/x")));

    const QString copy = KeepVersion(QStringLiteral("Ashen Crown"), kNoon);
    EXPECT_EQ(copy, QDir::current().absoluteFilePath("versions/Ashen Crown 20261215-120005"));
    EXPECT_EQ(
        QDir(copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"0001-0001_0_0.dat", "0001-0001_0_0.dat.org", "0001-0001_0_0.dat.state"}));
    EXPECT_EQ(fixture::ReadFile(copy + "/0001-0001_0_0.dat.state"),
              fixture::ReadFile("Ashen Crown/0001-0001_0_0.dat.state"));
    // A second copy in the same second gets a name of its own.
    const QString second = KeepVersion(QStringLiteral("Ashen Crown"), kNoon);
    EXPECT_EQ(second, copy + " 2");
    EXPECT_EQ(NewestKeptVersion(QStringLiteral("versions"), QStringLiteral("Ashen Crown")), second);
    EXPECT_TRUE(
        NewestKeptVersion(QStringLiteral("versions"), QStringLiteral("Frost Gate")).isEmpty());
    EXPECT_TRUE(KeepVersion(QStringLiteral("absent"), kNoon).isEmpty());
}

TEST_F(KeepVersionTest, CountsChangedTextsAndStatesPerFile) {
    WriteFolder(QStringLiteral("w"), {{"0001-0001_0_0.dat",
                                       {"a", "b", "c"},
                                       {"A", "b", "C"},
                                       {{1, Marked("b", EntryMark::Review)}}},
                                      {"0002-0001_0_0.dat", {"a"}, {}, {}}});
    const EditionWork work = CountEditionWork(QStringLiteral("w"));
    EXPECT_EQ(work.texts, 3);
    EXPECT_EQ(work.files, 1);
    EXPECT_FALSE(CountEditionWork(QStringLiteral("absent")).Any());
}

}  // namespace
