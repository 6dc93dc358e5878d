// Reading back the archive a pack wrote: the reader on damaged and hostile
// archives, the comparison with the work folder's data files, and Save's pack
// beside the chosen name that replaces it only after the check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ArchiveBytes.h"
#include "ArchiveCheck.h"
#include "CheckedPack.h"
#include "EditorState.h"
#include "LoggingPacker.h"
#include "PackedDataFiles.h"
#include "PackerBridge.h"

#ifndef TARNBOX_PATH
#error "CMake hands in the path of the built packer"
#endif

namespace {

// Checks that a packed archive is accepted only when it matches the data files it was made from,
// and that a save replaces the old archive only after that check. The first tests write hand-built
// archives beside a work folder and ask CheckPackedArchive for its verdict and the file it blames.
// The later ones install a shell script as the packer, which runs the real one and may then damage
// its output, and call PackCffChecked. Both kinds share two chunks whose numbers must agree with
// the two file names below.
const Chunk kFirst{1234, 2, 0, QByteArray("first table")};
const Chunk kSecond{5678, 1, 3, QByteArray(3000, 'x') + QByteArray("tail")};
// The number before the dash sets the file's place among the chunks and is not stored in the
// archive. The other three are the chunk's b, c and d, so 0001-5678_1_3.dat comes second and
// belongs to kSecond.
const QString kFirstName = QStringLiteral("0000-1234_2_0.dat");
const QString kSecondName = QStringLiteral("0001-5678_1_3.dat");

class ArchiveCheckTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        work_ = root_.filePath("work");
        archive_ = root_.filePath("out.cff");
        ASSERT_TRUE(QDir().mkpath(work_));
    }
    void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Get(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Work(const QString& name) const { return work_ + "/" + name; }
    void PutBothDataFiles() {
        Put(Work(kFirstName), kFirst.data);
        Put(Work(kSecondName), kSecond.data);
    }
    ArchiveCheckResult Check(const QByteArray& archive) {
        Put(archive_, archive);
        return CheckPackedArchive(archive_, work_);
    }

    QTemporaryDir root_;
    QString work_;
    QString archive_;
};

TEST_F(ArchiveCheckTest, ArchiveThatHoldsEveryDataFilePasses) {
    PutBothDataFiles();
    const ArchiveCheckResult result = Check(ArchiveBytes({kFirst, kSecond}));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.dataFile, QString());
}

// dataFile stays empty where no single data file is to blame, as with trailing bytes or a wrong
// version.
struct FaultCase {
    const char* name;
    QByteArray archive;
    QString dataFile;  // the file the failure names
};

TEST_F(ArchiveCheckTest, EveryDifferenceFailsAndNamesTheDataFile) {
    PutBothDataFiles();
    const QByteArray header = ArchiveHeaderBytes();
    const QByteArray good = ArchiveBytes({kFirst, kSecond});
    QByteArray flipped = good;
    // A zlib stream closes with a four-byte Adler-32, so the sixth byte from the end lies in the
    // compressed data just before it, in the last chunk.
    flipped[flipped.size() - 6] = static_cast<char>(flipped[flipped.size() - 6] ^ 0x01);
    const Chunk otherBytes{5678, 1, 3, QByteArray(3000, 'x') + QByteArray("TAIL")};
    const Chunk otherNumbers{5678, 1, 4, kSecond.data};
    // Header and stream agree on 100 bytes here; the data file has 3004.
    const Chunk shorter{5678, 1, 3, kSecond.data.left(100)};
    QByteArray sizeLies = header + ChunkBytes(kFirst, Level6(kFirst.data));
    Chunk claimed = kSecond;
    claimed.data.append('!');  // UnpackedSize one more than the file
    // The stream is the true one of 3004 bytes, under a header that claims 3005.
    sizeLies += ChunkBytes(claimed, Level6(kSecond.data));
    // A wrong chunk is blamed on the data file whose turn it is: with the two swapped, the first
    // chunk already fails against the first file.
    const QList<FaultCase> cases{
        {"second data file missing", ArchiveBytes({kFirst}), kSecondName},
        {"nothing but the header", header, kFirstName},
        {"other bytes", ArchiveBytes({kFirst, otherBytes}), kSecondName},
        {"other numbers", ArchiveBytes({kFirst, otherNumbers}), kSecondName},
        {"chunks in the wrong order", ArchiveBytes({kSecond, kFirst}), kFirstName},
        {"inflates to fewer bytes", ArchiveBytes({kFirst, shorter}), kSecondName},
        {"size in the header differs", sizeLies, kSecondName},
        {"damaged checksum", flipped, kSecondName},
        {"stray chunk after the last file", ArchiveBytes({kFirst, kSecond, kFirst}), QString()},
        {"bytes after the last chunk", good + QByteArray(5, '\0'), QString()},
        {"version 2", ArchiveBytes({kFirst, kSecond}, 2), QString()},
        {"second stream inside a chunk",
         header + ChunkBytes(kFirst, Level6(kFirst.data) + Level6("x")), kFirstName},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArchiveCheckResult result = Check(c.archive);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.dataFile, c.dataFile);
    }
}

TEST_F(ArchiveCheckTest, ArchiveCutAtEveryLengthFails) {
    PutBothDataFiles();
    const QByteArray good = ArchiveBytes({kFirst, kSecond});
    // Some cuts leave a well-formed archive, such as 20 bytes (the header alone) or the end of the
    // first chunk. There only the missing data files give the cut away.
    for (qsizetype length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(Check(good.left(length)).ok);
    }
    EXPECT_TRUE(Check(good).ok);
}

// Sizes that reach far past the file, and a chunk that inflates to far more
// than it claims, end in a clean failure without reading or holding them.
TEST_F(ArchiveCheckTest, HostileHeadersFailCleanly) {
    PutBothDataFiles();
    const QByteArray header = ArchiveHeaderBytes();
    // Written field by field because ChunkBytes takes both sizes from real data. Here packed and
    // unpacked size both claim 4 GiB less one byte, with only a short stream following.
    QByteArray huge = header;
    PutU32(huge, kFirst.b);
    PutU16(huge, kFirst.c);
    PutU32(huge, 0xFFFFFFFFu);
    PutU16(huge, kFirst.d);
    PutU32(huge, 0xFFFFFFFFu);
    huge.append(Level6(kFirst.data));
    QByteArray zeroSize = header;
    PutU32(zeroSize, kFirst.b);
    PutU16(zeroSize, kFirst.c);
    PutU32(zeroSize, 0);
    PutU16(zeroSize, kFirst.d);
    PutU32(zeroSize, 0);
    // The last archive inflates to 8 MiB (8 << 20) while its header claims the 11 bytes of "first
    // table".
    const QList<QByteArray> archives{
        huge,
        zeroSize,
        header + ChunkBytes(kFirst, QByteArray("not a zlib stream at all")),
        header + ChunkBytes(kFirst, Level6(QByteArray(8 << 20, '\0'))),
    };
    for (const QByteArray& archive : archives) {
        const ArchiveCheckResult result = Check(archive);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.dataFile, kFirstName);
    }
}

// The files a pack takes are the packer's, not the list's: names outside the
// editor's data file pattern count too, and names that share a first number
// may come in either order.
TEST_F(ArchiveCheckTest, FilesOutsideTheListedPatternAndSharedNumbersCount) {
    const Chunk wide{12345, 0, 0, QByteArray("five-digit second number")};
    // The same three numbers as kFirst, so with both files at sequence 0 only the contents show
    // which chunk belongs to which.
    const Chunk twin{1234, 2, 0, QByteArray("same first number")};
    Put(Work("0000-1234_2_0.dat"), kFirst.data);
    Put(Work("0000-1234_2_0 copy.dat"), twin.data);
    Put(Work("7-12345_0_0.DAT"), wide.data);
    Put(Work(".0000-1234_2_0.dat"), "hidden: not packed");
    Put(Work("notes.dat"), "no numbers: not packed");
    EXPECT_TRUE(Check(ArchiveBytes({kFirst, twin, wide})).ok);
    EXPECT_TRUE(Check(ArchiveBytes({twin, kFirst, wide})).ok);
    // Sharing a sequence number does not excuse a file: each still needs its own chunk.
    EXPECT_FALSE(Check(ArchiveBytes({kFirst, wide})).ok);
}

TEST(PackedNameTest, ReadsNamesAsThePackerDoes) {
    struct NameCase {
        const char* name;
        bool parsed;
        int32_t sequence;
        uint32_t b;
        uint16_t c;
        uint16_t d;
    };
    // The sequence takes up to four characters, sign included, so 00005 is refused. In the fourth
    // case -001 reads as -1, the second number -1 wraps to 0xFFFFFFFF in 32 bits, and 65537
    // (0x10001) keeps its low 16 bits, 1. Text after the third number is ignored.
    const NameCase cases[] = {
        {"0005-1234_2_0.dat", true, 5, 1234, 2, 0},
        {" 12-7_1_0.dat", true, 12, 7, 1, 0},
        {"0001-9_0_2 anything", true, 1, 9, 0, 2},
        {"-001--1_65537_3.dat", true, -1, 0xFFFFFFFFu, 1, 3},
        {"00005-1_2_3.dat", false, 0, 0, 0, 0},
        {"0001 -1_2_3.dat", false, 0, 0, 0, 0},
        {"0001-1_2.dat", false, 0, 0, 0, 0},
        {"notes.dat", false, 0, 0, 0, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDataFile file;
        ASSERT_EQ(ParsePackedName(QByteArray(c.name), file), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(file.sequence, c.sequence);
            EXPECT_EQ(file.numberB, c.b);
            EXPECT_EQ(file.numberC, c.c);
            EXPECT_EQ(file.numberD, c.d);
        }
    }
}

// Save's whole sequence with a program folder: the real packer, or stand-ins
// that write a damaged archive or none.
class SaveArchiveTest : public ArchiveCheckTest {
  protected:
    // The base comes first because it makes the paths used here. Current folder and StartDirectory
    // belong to the whole process, so both are saved for TearDown.
    void SetUp() override {
        ArchiveCheckTest::SetUp();
        savedCurrent_ = QDir::currentPath();
        savedStart_ = StartDirectory();
        program_ = root_.filePath("program");
        ASSERT_TRUE(QDir().mkpath(program_));
        StartDirectory() = program_;
        ASSERT_TRUE(QDir::setCurrent(program_));
    }
    void TearDown() override {
        QDir::setCurrent(savedCurrent_);
        StartDirectory() = savedStart_;
    }
    // The real packer, then `after` (shell commands; "$2" is the archive path).
    void InstallPacker(const QByteArray& after = QByteArray()) {
        // The script passes its arguments on to the real packer and only then runs `after`, so the
        // damage hits a finished archive. Calls are logged in root_, which is why RootNames lists
        // calls.log.
        ASSERT_TRUE(InstallLoggingPacker(program_, root_.filePath("calls.log"),
                                         ShellWord(TARNBOX_PATH) + " \"$@\"\n" + after));
    }
    // Hidden files are included so that a leftover temporary file shows up under a dotted name
    // too. The work and program folders are left out.
    QStringList RootNames() const {
        return QDir(root_.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString program_;
    QString savedCurrent_;
    QString savedStart_;
};

TEST_F(SaveArchiveTest, GoodPackReplacesTheOldArchive) {
    InstallPacker();
    PutBothDataFiles();
    Put(archive_, "an older archive");
    const ArchiveCheckResult result = PackCffChecked(archive_, work_);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(Get(archive_), ArchiveBytes({kFirst, kSecond}));
    EXPECT_EQ(RootNames(), (QStringList{"calls.log", "out.cff"}));
    // The packer wrote somewhere beside the chosen name, never to it.
    const QList<PackerCall> calls = ReadPackerCalls(root_.filePath("calls.log"));
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls[0].arguments.size(), 2);
    EXPECT_NE(calls[0].arguments[1], archive_);
    // One folder means one filesystem, where a rename can replace the old archive in a single
    // step.
    EXPECT_EQ(QFileInfo(calls[0].arguments[1]).absolutePath(), QFileInfo(archive_).absolutePath());
}

TEST_F(SaveArchiveTest, BadPackLeavesTheOldArchiveAndNoNewFile) {
    PutBothDataFiles();
    struct Packer {
        const char* label;
        QByteArray after;
        QString dataFile;
    };
    // The cut to 40 bytes leaves the header (20), the first chunk's header (16) and 4 bytes of its
    // stream, so the first file is blamed. With no archive there is no chunk to compare, and no
    // file is named.
    const QList<Packer> packers{
        // One byte of the last chunk's checksum flipped to another value.
        {"damaged last chunk",
         "size=$(wc -c < \"$2\"); printf '\\377' | dd of=\"$2\" bs=1 seek=$((size - 1)) "
         "conv=notrunc 2>/dev/null",
         kSecondName},
        {"archive cut short", "truncate -s 40 \"$2\"", kFirstName},
        {"no archive at all", "rm -f \"$2\"", QString()},
    };
    for (const Packer& packer : packers) {
        SCOPED_TRACE(packer.label);
        InstallPacker(packer.after);
        Put(archive_, "an older archive");
        const ArchiveCheckResult result = PackCffChecked(archive_, work_);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.dataFile, packer.dataFile);
        EXPECT_EQ(Get(archive_), QByteArray("an older archive"));
        EXPECT_EQ(RootNames(), (QStringList{"calls.log", "out.cff"}));
    }
    // Without an older archive nothing is left under the name either.
    QFile::remove(archive_);
    InstallPacker("truncate -s 40 \"$2\"");
    EXPECT_FALSE(PackCffChecked(archive_, work_).ok);
    EXPECT_FALSE(QFileInfo::exists(archive_));
}

// The packed file starts with a temporary file's private mode; the archive
// must not keep it.
TEST_F(SaveArchiveTest, TheArchiveGetsTheModeOfANewFileOrOfTheOneItReplaces) {
    InstallPacker();
    PutBothDataFiles();
    // The mask belongs to the process and is fixed so that the new file's expected mode is known:
    // 0666 without 022 is 0644.
    const mode_t savedMask = ::umask(022);
    // The 0666 case shows that a replaced archive's mode is kept without applying the mask, which
    // would make it 0644.
    const struct {
        const char* name;
        std::optional<QFile::Permissions> older;  // none: no older archive
        QFile::Permissions expected;
    } cases[] = {
        {"new archive", std::nullopt,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {"replaces a 0640 archive", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"replaces a 0666 archive",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
             QFile::ReadOther | QFile::WriteOther,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
             QFile::ReadOther | QFile::WriteOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(archive_);
        if (c.older) {
            Put(archive_, "an older archive");
            ASSERT_TRUE(
                QFile::setPermissions(archive_, *c.older | QFile::ReadUser | QFile::WriteUser));
        }
        ASSERT_TRUE(PackCffChecked(archive_, work_).ok);
        // permissions() may also set the User flags, which speak of whoever runs the test; the
        // mask keeps the nine bits the expected values are written in.
        const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(archive_).permissions() & mask, c.expected);
    }
    ::umask(savedMask);
}

}  // namespace
