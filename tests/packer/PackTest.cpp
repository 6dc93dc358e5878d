// Packing: exact output lines, exact archive bytes, the name pattern read
// back, the folder listing and the skip and failure paths.
#include <gtest/gtest.h>

#include "PackerHarness.h"

namespace packertest {
namespace {

// The text has no line break at its end, so whatever is printed next continues the same line: two
// skipped files and a failed run give one long line that ends in "Failure.\n".
std::string SkipLine(const std::string& name) {
    return "Incorrect file name in " + name + "; this file was skipped!!!";
}

std::string AddingLines(const std::string& name, const TestChunk& chunk) {
    return "Adding: " + name + "\n" +
           RatioLine(static_cast<std::uint32_t>(chunk.packed.size()), chunk.unpackedSize);
}

// The files are written out of order on purpose. The number before the dash serves for sorting
// alone: it goes into no chunk header, which holds just the three numbers after it.
TEST(Pack, SortsBySequenceAndWritesExactBytes) {
    ScratchFolder scratch;
    const Bytes first = TextLikeBytes(9000, 1);
    const Bytes third = NoiseBytes(5000, 2);
    WriteBytes(scratch.work() / "0003-7_1_0.dat", third);
    WriteBytes(scratch.work() / "0001-9_0_2.dat", first);
    WriteBytes(scratch.work() / "0002-5_0_0.dat", {});
    WriteBytes(scratch.work() / "notes.dat", TextBytes("notes"));
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "out.cff"});

    const TestChunk c1 = ChunkOf(first, 9, 0, 2);
    const TestChunk c2 = ChunkOf({}, 5, 0, 0);
    const TestChunk c3 = ChunkOf(third, 7, 1, 0);
    // Every skip line comes before the first "Adding" line, without a line break.
    EXPECT_EQ(run.out, Banner() + SkipLine("notes.dat") + AddingLines("0001-9_0_2.dat", c1) +
                           AddingLines("0002-5_0_0.dat", c2) + AddingLines("0003-7_1_0.dat", c3) +
                           "Success, 3 files.\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(scratch.work() / "out.cff"), BuildArchive({c1, c2, c3}));
    // Chunk files stay beside their data files; the data files are unchanged.
    EXPECT_EQ(ReadBytes(scratch.work() / "0001-9_0_2.zlib"), c1.packed);
    // The bytes are spelled out instead of taken from ZlibLevel6, so this check does not lean on
    // the harness. They also show that empty data packs to eight bytes, not to none; a packed size
    // of zero would end the chunk row on unpacking.
    EXPECT_EQ(ReadBytes(scratch.work() / "0002-5_0_0.zlib"),
              (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(ReadBytes(scratch.work() / "0003-7_1_0.dat"), third);
    EXPECT_FALSE(fs::exists(scratch.work() / "notes.zlib"));
}

// One file name and what it must lead to. With packs false, the numbers and chunkFileName are not
// read, so those cases fill in zeros and an empty text.
struct NameCase {
    const char* fileName;
    bool packs;
    std::uint32_t b;
    std::uint16_t c;
    std::uint16_t d;
    // The data file's name with its extension replaced; the ending is lower-case .zlib even where
    // the data file ends in .DAT.
    const char* chunkFileName;
};

class NamePattern : public testing::TestWithParam<NameCase> {};

// The packer does not print the numbers it read from the name, so the test compares the archive
// with one built from the expected values.
TEST_P(NamePattern, IsReadBackIntoTheChunkHeader) {
    const NameCase& nc = GetParam();
    ScratchFolder scratch;
    const Bytes data = TextBytes("chunk data");
    WriteBytes(scratch.work() / nc.fileName, data);
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "out.cff"});
    EXPECT_EQ(run.err, "");
    if (!nc.packs) {
        EXPECT_EQ(run.out, Banner() + SkipLine(nc.fileName) + "Failure.\n");
        EXPECT_FALSE(fs::exists(scratch.work() / "out.cff"));
        return;
    }
    const TestChunk chunk = ChunkOf(data, nc.b, nc.c, nc.d);
    EXPECT_EQ(run.out, Banner() + AddingLines(nc.fileName, chunk) + "Success, 1 files.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "out.cff"), BuildArchive({chunk}));
    EXPECT_EQ(ReadBytes(scratch.work() / nc.chunkFileName), chunk.packed);
}

// The sequence number may take up four characters, sign included: 1 and -001 pass, 10000 fails
// because no dash follows the fourth character. The second number keeps its low 32 bits, so
// 4294967295 and -1 both give 0xFFFFFFFF; the last two keep 16 bits, so 65536 becomes 0, 70000
// becomes 70000 - 65536 = 4464 and -1 becomes 0xFFFF. Spaces before a number are accepted, a space
// before the dash is not. Text after the last number is ignored but stays in the chunk file's
// name.
INSTANTIATE_TEST_SUITE_P(
    Pack, NamePattern,
    testing::Values(
        NameCase{"0001-9_0_2.dat", true, 9, 0, 2, "0001-9_0_2.zlib"},
        NameCase{"0001-9_0_2.DAT", true, 9, 0, 2, "0001-9_0_2.zlib"},
        NameCase{"1-2_3_4.dat", true, 2, 3, 4, "1-2_3_4.zlib"},
        NameCase{"0001-2147483647_0_0.dat", true, 0x7FFFFFFFu, 0, 0, "0001-2147483647_0_0.zlib"},
        NameCase{"0001--2147483648_0_0.dat", true, 0x80000000u, 0, 0, "0001--2147483648_0_0.zlib"},
        NameCase{"0001-4294967295_0_0.dat", true, 0xFFFFFFFFu, 0, 0, "0001-4294967295_0_0.zlib"},
        NameCase{"0001--1_0_0.dat", true, 0xFFFFFFFFu, 0, 0, "0001--1_0_0.zlib"},
        NameCase{"0001-+5_0_0.dat", true, 5, 0, 0, "0001-+5_0_0.zlib"},
        NameCase{"0001-1_65535_65536.dat", true, 1, 65535, 0, "0001-1_65535_65536.zlib"},
        NameCase{"0001-1_65537_70000.dat", true, 1, 1, 4464, "0001-1_65537_70000.zlib"},
        NameCase{"0001-1_2_-1.dat", true, 1, 2, 0xFFFF, "0001-1_2_-1.zlib"},
        NameCase{"0001-1_2_3 copy.dat", true, 1, 2, 3, "0001-1_2_3 copy.zlib"},
        NameCase{"0001-1_2_3.x.dat", true, 1, 2, 3, "0001-1_2_3.x.zlib"},
        NameCase{"0001- 1_ 2_ 3.dat", true, 1, 2, 3, "0001- 1_ 2_ 3.zlib"},
        NameCase{" 001-1_2_3.dat", true, 1, 2, 3, " 001-1_2_3.zlib"},
        NameCase{"-001-1_2_3.dat", true, 1, 2, 3, "-001-1_2_3.zlib"},
        NameCase{"10000-1_2_3.dat", false, 0, 0, 0, ""},
        NameCase{"0001 -1_2_3.dat", false, 0, 0, 0, ""},
        NameCase{"0001-1_2.dat", false, 0, 0, 0, ""}, NameCase{"0001-1_2_.dat", false, 0, 0, 0, ""},
        NameCase{"0001-1_x_3.dat", false, 0, 0, 0, ""},
        NameCase{"0001_1_2_3.dat", false, 0, 0, 0, ""},
        NameCase{"abcd-1_2_3.dat", false, 0, 0, 0, ""},
        NameCase{"0001--_2_3.dat", false, 0, 0, 0, ""}),
    [](const testing::TestParamInfo<NameCase>& info) {
        // GoogleTest allows letters, digits and underscores in these names, while the file names
        // hold dashes, dots and spaces, so the index is used. It counts from 0: case17 is the
        // eighteenth entry.
        return "case" + std::to_string(info.index);
    });

// Sequences compare as signed numbers; gaps close on the next unpack.
TEST(Pack, OrdersSignedSequencesAndUnpackRenumbers) {
    ScratchFolder scratch;
    WriteBytes(scratch.work() / "0042-1_0_0.dat", TextBytes("forty-two"));
    WriteBytes(scratch.work() / "0007-2_0_0.dat", TextBytes("seven"));
    // The minus sign takes one of the four places, so this reads as -2. Compared as unsigned it
    // would come last instead of first.
    WriteBytes(scratch.work() / "-002-3_0_0.dat", TextBytes("minus two"));
    // The archive goes beside the work folder, where the second folder reaches it by the same
    // relative path.
    const RunResult pack = RunPacker(scratch, scratch.work(), {"p", "../out.cff"});
    const TestChunk minusTwo = ChunkOf(TextBytes("minus two"), 3, 0, 0);
    const TestChunk seven = ChunkOf(TextBytes("seven"), 2, 0, 0);
    const TestChunk fortyTwo = ChunkOf(TextBytes("forty-two"), 1, 0, 0);
    ASSERT_EQ(pack.out, Banner() + AddingLines("-002-3_0_0.dat", minusTwo) +
                            AddingLines("0007-2_0_0.dat", seven) +
                            AddingLines("0042-1_0_0.dat", fortyTwo) + "Success, 3 files.\n");
    ASSERT_EQ(ReadBytes(scratch.root() / "out.cff"), BuildArchive({minusTwo, seven, fortyTwo}));
    const fs::path second = scratch.MakeFolder("second");
    const RunResult run = RunPacker(scratch, second, {"u", "../out.cff"});
    EXPECT_EQ(run.out.substr(run.out.size() - 18), "Success, 3 files.\n");
    // The first number is now the position in the archive, so -2, 7 and 42 become 0, 1 and 2,
    // while the three stored numbers come back as they were.
    EXPECT_EQ(ReadBytes(second / "0000-3_0_0.dat"), TextBytes("minus two"));
    EXPECT_EQ(ReadBytes(second / "0001-2_0_0.dat"), TextBytes("seven"));
    EXPECT_EQ(ReadBytes(second / "0002-1_0_0.dat"), TextBytes("forty-two"));
}

// Regular files (or links to one) named *.dat in any case, not hidden, no folders.
TEST(Pack, ListsOnlyVisibleRegularDataFiles) {
    ScratchFolder scratch;
    const fs::path w = scratch.work();
    WriteBytes(w / ".0001-1_1_1.dat", TextBytes("hidden"));
    fs::create_directory(w / "0002-1_1_1.dat");
    WriteBytes(w / "0003-1_1_1.DaT", TextBytes("upper case"));
    WriteBytes(scratch.root() / "target.bin", TextBytes("linked"));
    // A link counts as what it points to. The next one points to nothing, so it is no regular file
    // and is passed over.
    fs::create_symlink(scratch.root() / "target.bin", w / "0004-1_1_1.dat");
    fs::create_symlink(scratch.root() / "missing.bin", w / "0005-1_1_1.dat");
    WriteBytes(w / "0006-1_1_1.dat.bak", TextBytes("backup"));
    WriteBytes(w / "0007-1_1_1.da", TextBytes("short"));
    const RunResult run = RunPacker(scratch, w, {"p", "out.cff"});
    const TestChunk c3 = ChunkOf(TextBytes("upper case"), 1, 1, 1);
    const TestChunk c4 = ChunkOf(TextBytes("linked"), 1, 1, 1);
    // The whole output is compared, so the entries passed over must not be reported as skipped
    // either.
    EXPECT_EQ(run.out, Banner() + AddingLines("0003-1_1_1.DaT", c3) +
                           AddingLines("0004-1_1_1.dat", c4) + "Success, 2 files.\n");
    EXPECT_EQ(ReadBytes(w / "out.cff"), BuildArchive({c3, c4}));
}

// The editor keeps copies of data files in the work folder's .history folder,
// a hidden record of its exports, and the team's glossary and text boxes
// beside the data files; the pack takes only the data files of the work
// folder itself.
TEST(Pack, NeverTakesTheEditorsHistoryOrHiddenFiles) {
    ScratchFolder scratch;
    const fs::path w = scratch.work();
    WriteBytes(w / "0001-1_1_1.dat", TextBytes("current"));
    const fs::path saved = w / ".history" / "20261215-120000 import";
    fs::create_directories(saved);
    WriteBytes(saved / "0001-1_1_1.dat", TextBytes("before the import"));
    // This name does not exist in the work folder itself, so a listing that went down into
    // subfolders would show up as a second chunk.
    WriteBytes(saved / "0002-1_1_1.dat", TextBytes("only in the history"));
    WriteBytes(saved / "manifest.json", TextBytes("{}"));
    WriteBytes(w / ".exported-texts.json", TextBytes("{}"));
    WriteBytes(w / "0001-1_1_1.dat.autosave", TextBytes("journal"));
    WriteBytes(w / "glossary.tbx", TextBytes("<martif/>"));
    WriteBytes(w / "lorewright-boxes.json", TextBytes("{}"));
    const RunResult run = RunPacker(scratch, w, {"p", "out.cff"});
    const TestChunk c1 = ChunkOf(TextBytes("current"), 1, 1, 1);
    EXPECT_EQ(run.out, Banner() + AddingLines("0001-1_1_1.dat", c1) + "Success, 1 files.\n");
    EXPECT_EQ(ReadBytes(w / "out.cff"), BuildArchive({c1}));
    EXPECT_EQ(ReadBytes(saved / "0001-1_1_1.dat"), TextBytes("before the import"));
}

// A chunk file that cannot be created (its name is taken by a folder) fails the
// compression: the data file is skipped, the others are packed.
TEST(Pack, SkipsADataFileWhoseChunkFileCannotBeCreated) {
    ScratchFolder scratch;
    WriteBytes(scratch.work() / "0001-1_1_1.dat", TextBytes("blocked"));
    // Opening a folder for writing fails whatever the user's rights are, so the test does not
    // depend on file permissions.
    fs::create_directory(scratch.work() / "0001-1_1_1.zlib");
    WriteBytes(scratch.work() / "0002-2_2_2.dat", TextBytes("fine"));
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "out.cff"});
    const TestChunk c2 = ChunkOf(TextBytes("fine"), 2, 2, 2);
    // The message is the one for a wrong name, although this name fits the pattern.
    EXPECT_EQ(run.out, Banner() + SkipLine("0001-1_1_1.dat") + AddingLines("0002-2_2_2.dat", c2) +
                           "Success, 1 files.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "out.cff"), BuildArchive({c2}));
}

TEST(Pack, EverySkippedFailsAndRemovesTheArchive) {
    ScratchFolder scratch;
    WriteBytes(scratch.work() / "a.dat", TextBytes("a"));
    WriteBytes(scratch.work() / "b.dat", TextBytes("b"));
    WriteBytes(scratch.work() / "out.cff", TextBytes("old archive"));
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "out.cff"});
    EXPECT_EQ(run.out, Banner() + SkipLine("a.dat") + SkipLine("b.dat") + "Failure.\n");
    EXPECT_EQ(ListNames(scratch.work()), (std::vector<std::string>{"a.dat", "b.dat"}));
}

// An archive that cannot be written completely is a failure, not a short
// success: the run stops and the broken archive is removed.
TEST(Pack, ArchiveWriteFailureFailsTheRunAndRemovesTheArchive) {
    ScratchFolder scratch;
    for (int i = 0; i < 10; ++i) {
        // Noise hardly shrinks, so each chunk stays near 3000 bytes, below the limit of 16 * 512 =
        // 8192, while the archive heads for some 30,000 and meets the limit in its third chunk.
        WriteBytes(scratch.work() / ("000" + std::to_string(i) + "-1_0_0.dat"),
                   NoiseBytes(3000, static_cast<std::uint32_t>(i)));
    }
    // 16 blocks of 512 bytes: every chunk file fits, the whole archive does not.
    const RunResult run =
        RunPacker(scratch, scratch.work(), {"p", "out.cff"}, "ulimit -f 16 && trap '' XFSZ && ");
    // The trap ignores the signal for an exceeded file size, and an ignored signal stays ignored
    // in the started program, so a write past the limit returns an error instead of killing the
    // packer. The failure is told in the output alone; the exit status stays 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Without this check a shorter output would make size() - 9 wrap around and substr throw.
    ASSERT_GE(run.out.size(), 9u);
    EXPECT_EQ(run.out.substr(run.out.size() - 9), "Failure.\n") << run.out;
    EXPECT_EQ(run.out.find("Incorrect"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(scratch.work() / "out.cff"));
}

}  // namespace
}  // namespace packertest
