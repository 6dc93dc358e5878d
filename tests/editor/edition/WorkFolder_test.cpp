/*
 * Checks how a work folder is read: which names ListDataFiles returns, and when LoadTablePair
 * accepts the .org file beside a data file as its original. Both use relative paths, so they
 * depend on the current folder that the fixture provides.
 */
#include "WorkFolder.h"
#include "WorkFolderFixture.h"

#include <QDir>

namespace {

using fixture::SixByteKeyFile;
using fixture::WriteFile;

class WorkFolderListTest : public fixture::WorkFolderTest {};

TEST_F(WorkFolderListTest, ListsOnlyDataFileNamesSortedByName) {
    // The higher name is written first, so the sorted result cannot come from the order of
    // creation. The others each break the name pattern in one way: a suffix after .dat, a short
    // second number, no numbers, another extension.
    for (const char* name : {"0002-0001_0_0.dat", "0001-0001_0_0.dat", "0001-0001_0_0.dat.org",
                             "0003-1_0_0.dat", "notes.dat", "0004-0001_0_0.txt"}) {
        WriteFile(QString::fromLatin1(name), QByteArray("x"));
    }
    // A folder is left out even though its name fits the pattern.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("0005-0001_0_0.dat")));
    EXPECT_EQ(ListDataFiles(QStringLiteral(".")),
              QStringList({"0001-0001_0_0.dat", "0002-0001_0_0.dat"}));
    EXPECT_TRUE(ListDataFiles(QStringLiteral("absent")).isEmpty());
}

// What makes an original usable, and what the pair then says of each entry.
struct PairCase {
    const char* name;
    QByteArray data;
    // No value means that no .org file is written, which is a different case from a file with
    // unreadable bytes.
    std::optional<QByteArray> original;
    bool readable;
    bool hasOriginal;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadTablePairTest : public fixture::WorkFolderTest,
                          public ::testing::WithParamInterface<PairCase> {};

TEST_P(LoadTablePairTest, PairsByPositionOnlyWithAUsableOriginal) {
    const PairCase& c = GetParam();
    WriteFile(kData, c.data);
    if (c.original) {
        WriteFile(QString::fromLatin1(kData) + ".org", *c.original);
    }
    const TablePair pair = LoadTablePair(QStringLiteral("."), QString::fromLatin1(kData));
    EXPECT_EQ(pair.name, QString::fromLatin1(kData));
    EXPECT_EQ(pair.readable, c.readable);
    EXPECT_EQ(pair.hasOriginal, c.hasOriginal);
    // Entries count from 0 here: "a" equals "a", while "B" differs from "b" by case alone and
    // still counts as changed.
    if (pair.hasOriginal) {
        EXPECT_FALSE(pair.IsChanged(0));
        EXPECT_TRUE(pair.IsChanged(1));
    } else {
        EXPECT_EQ(pair.original.Count(), 0);
    }
}

// Entries are paired by position, so an original with one entry against two is refused as a whole.
// Unreadable data has no original either, however good the .org file is.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTablePairTest,
    ::testing::Values(
        PairCase{"usable", SixByteKeyFile({"a", "B"}), SixByteKeyFile({"a", "b"}), true, true},
        PairCase{"no_original", SixByteKeyFile({"a", "B"}), std::nullopt, true, false},
        PairCase{"unreadable_original", SixByteKeyFile({"a", "B"}), QByteArray("\x01\x02", 2), true,
                 false},
        PairCase{"fewer_entries", SixByteKeyFile({"a", "B"}), SixByteKeyFile({"a"}), true, false},
        PairCase{"unreadable_data", QByteArray("\x01\x02", 2), SixByteKeyFile({"a"}), false,
                 false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

}  // namespace
