// Unpacking: names by position, exact lines, the end of the chunk row,
// truncation at every length and chunks that claim more than the file holds.
#include <gtest/gtest.h>

#include "PackerHarness.h"

namespace packertest {
namespace {

// The line names the .zlib file, not the data file made from it.
std::string DecompressingLines(const std::string& chunkName, const TestChunk& chunk) {
    return "Decompressing: " + chunkName + "\n" +
           RatioLine(static_cast<std::uint32_t>(chunk.packed.size()), chunk.unpackedSize);
}

// Twenty bytes of header with no chunk behind them are a complete archive, and the listing shows
// that nothing was created.
TEST(Unpack, HeaderOnlyArchiveSucceedsWithNoFiles) {
    ScratchFolder scratch;
    WriteBytes(scratch.work() / "in.cff", ArchiveHeaderBytes());
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + "Success, 0 files.\n");
    EXPECT_EQ(ListNames(scratch.work()), std::vector<std::string>{"in.cff"});
}

TEST(Unpack, NamesChunksByPositionAndWritesBothFiles) {
    ScratchFolder scratch;
    const Bytes a = TextLikeBytes(20000, 3);
    const Bytes b = NoiseBytes(777, 4);
    const TestChunk ca = ChunkOf(a, 1234, 2, 0);
    // The 32-bit number is printed as signed, so 0x80000000 turns into -2147483648 and the name
    // gets two dashes in a row. The 16-bit number is printed as unsigned: 65535 does not become
    // -1.
    const TestChunk cb = ChunkOf(b, 0x80000000u, 65535, 7);
    // All three numbers and the unpacked size are zero here, yet the chunk does not end the row,
    // because its packed size is eight bytes.
    TestChunk cEmpty = ChunkOf({}, 0, 0, 0);
    WriteBytes(scratch.work() / "in.cff", BuildArchive({ca, cb, cEmpty}));
    // An older data file of the same name is overwritten; others stay.
    WriteBytes(scratch.work() / "0000-1234_2_0.dat", TextBytes("stale"));
    WriteBytes(scratch.work() / "0009-1_1_1.dat", TextBytes("other"));
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + DecompressingLines("0000-1234_2_0.zlib", ca) +
                           DecompressingLines("0001--2147483648_65535_7.zlib", cb) +
                           DecompressingLines("0002-0_0_0.zlib", cEmpty) + "Success, 3 files.\n");
    EXPECT_EQ(run.err, "");
    const fs::path w = scratch.work();
    EXPECT_EQ(ReadBytes(w / "0000-1234_2_0.zlib"), ca.packed);
    EXPECT_EQ(ReadBytes(w / "0000-1234_2_0.dat"), a);
    EXPECT_EQ(ReadBytes(w / "0001--2147483648_65535_7.zlib"), cb.packed);
    EXPECT_EQ(ReadBytes(w / "0001--2147483648_65535_7.dat"), b);
    EXPECT_EQ(ReadBytes(w / "0002-0_0_0.dat"), Bytes{});
    EXPECT_EQ(ReadBytes(w / "0009-1_1_1.dat"), TextBytes("other"));
}

// The ratio comes from the header, not from the file that results.
TEST(Unpack, RatioUsesTheHeaderSizes) {
    ScratchFolder scratch;
    TestChunk chunk = ChunkOf(TextBytes("abc"), 1, 1, 1);
    // The data is 3 bytes long and packs to 11. With the header's 1000 the ratio is 1.100000; the
    // real size would give 366.666667.
    chunk.unpackedSize = 1000;
    TestChunk zero = ChunkOf(TextBytes("abc"), 2, 2, 2);
    // A zero here affects the ratio line alone: the chunk is still unpacked and its data file
    // holds "abc".
    zero.unpackedSize = 0;
    WriteBytes(scratch.work() / "in.cff", BuildArchive({chunk, zero}));
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + DecompressingLines("0000-1_1_1.zlib", chunk) +
                           "Decompressing: 0001-2_2_2.zlib\n\tCompression ratio: n/a\n" +
                           "Success, 2 files.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "0001-2_2_2.dat"), TextBytes("abc"));
}

// A zero packed size ends the row; so does a partial header after the last chunk.
TEST(Unpack, StopsAtAZeroSizeOrAPartialHeader) {
    const TestChunk chunk = ChunkOf(TextBytes("first"), 5, 0, 0);
    const TestChunk after = ChunkOf(TextBytes("after"), 6, 0, 0);
    struct Tail {
        const char* label;
        Bytes bytes;
    };
    std::vector<Tail> tails;
    // The other fields are 9, so that nothing but the packed size can be what ends the row.
    Bytes terminator = ChunkHeaderBytes(9, 9, 0, 9, 9);
    Bytes terminated = terminator;
    const Bytes more = BuildArchive({after});
    // The first 20 bytes are the archive header. Without them a complete chunk stands right behind
    // the end mark, and it must not be unpacked.
    terminated.insert(terminated.end(), more.begin() + 20, more.end());
    tails.push_back({"zero size then a chunk", terminated});
    // A full chunk header is 16 bytes, so 15 is the longest partial one. At 16 the fill bytes
    // would be read as a header with a huge packed size.
    for (std::size_t n = 1; n < 16; ++n) {
        tails.push_back({"partial header", Bytes(n, 0xAB)});
    }
    for (const Tail& tail : tails) {
        ScratchFolder scratch;
        Bytes archive = BuildArchive({chunk});
        archive.insert(archive.end(), tail.bytes.begin(), tail.bytes.end());
        WriteBytes(scratch.work() / "in.cff", archive);
        const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
        SCOPED_TRACE(std::string(tail.label) + ", " + std::to_string(tail.bytes.size()) + " bytes");
        EXPECT_EQ(run.out,
                  Banner() + DecompressingLines("0000-5_0_0.zlib", chunk) + "Success, 1 files.\n");
        // The list has no second chunk file, so the bytes after the first chunk must not lead to
        // any file, not even an empty one.
        EXPECT_EQ(ListNames(scratch.work()),
                  (std::vector<std::string>{"0000-5_0_0.dat", "0000-5_0_0.zlib", "in.cff"}));
    }
}

// Cut a two-chunk archive at every length: earlier chunks stay complete, a
// chunk cut short leaves an empty chunk file and no data file.
TEST(Unpack, TruncatedAtEveryLength) {
    const Bytes a = TextBytes("first chunk data");
    const Bytes b = TextBytes("second chunk data");
    const TestChunk ca = ChunkOf(a, 1, 0, 0);
    const TestChunk cb = ChunkOf(b, 2, 0, 0);
    const Bytes full = BuildArchive({ca, cb});
    // The first chunk ends after the archive header, its own 16-byte header and its packed bytes.
    const std::size_t firstEnd = 20 + 16 + ca.packed.size();
    // The full length is left out, since that archive is whole and would give two files.
    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        ScratchFolder scratch;
        const fs::path w = scratch.work();
        WriteBytes(w / "in.cff", Bytes(full.begin(), full.begin() + size));
        const RunResult run = RunPacker(scratch, w, {"u", "in.cff"});
        std::vector<std::string> names{"in.cff"};
        std::string tail;
        // The cut decides the outcome. Below 20 bytes the archive header is incomplete and the run
        // fails. From 20 to 35 the first chunk header is missing or partial, which counts as the
        // normal end with 0 files. From 36 on that header is whole but its data is short, which is
        // a failure again.
        if (size < 20) {
            tail = "Failure.\n";
        } else if (size < 36) {
            tail = "Success, 0 files.\n";
        } else if (size < firstEnd) {
            tail = "Failure.\n";
            names = {"0000-1_0_0.zlib", "in.cff"};
            EXPECT_EQ(ReadBytes(w / "0000-1_0_0.zlib"), Bytes{});
        } else {
            tail = DecompressingLines("0000-1_0_0.zlib", ca);
            names = {"0000-1_0_0.dat", "0000-1_0_0.zlib", "in.cff"};
            EXPECT_EQ(ReadBytes(w / "0000-1_0_0.dat"), a);
            // The same rule one chunk later: up to 15 bytes of the second header are taken as the
            // end, and from the 16th on the missing data makes the run fail.
            if (size < firstEnd + 16) {
                tail += "Success, 1 files.\n";
            } else {
                tail += "Failure.\n";
                // ListNames sorts, so the new name has to go between the first chunk's two files
                // and in.cff.
                names.insert(names.begin() + 2, "0001-2_0_0.zlib");
                EXPECT_EQ(ReadBytes(w / "0001-2_0_0.zlib"), Bytes{});
            }
        }
        EXPECT_EQ(run.out, Banner() + tail);
        EXPECT_EQ(ListNames(w), names);
    }
}

// Headers may claim up to 4 GiB; the reader must neither trust nor allocate it.
TEST(Unpack, ChunkClaimingMoreThanTheFileHoldsFailsCleanly) {
    // The values are the largest 32-bit size, one that turns negative if held in a signed 32-bit
    // number, and one just above 256 MiB.
    for (std::uint32_t claimed : {0xFFFFFFFFu, 0x80000000u, 0x10000001u}) {
        SCOPED_TRACE(claimed);
        ScratchFolder scratch;
        const TestChunk first = ChunkOf(TextBytes("intact"), 1, 0, 0);
        Bytes archive = BuildArchive({first});
        const Bytes header = ChunkHeaderBytes(2, 0, claimed, 0, 100);
        archive.insert(archive.end(), header.begin(), header.end());
        // Ten bytes follow the header, so some data can be read before the file ends; even so the
        // chunk file must stay empty.
        archive.resize(archive.size() + 10, 0x5A);
        WriteBytes(scratch.work() / "in.cff", archive);
        const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
        EXPECT_EQ(run.out, Banner() + DecompressingLines("0000-1_0_0.zlib", first) + "Failure.\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadBytes(scratch.work() / "0000-1_0_0.dat"), TextBytes("intact"));
        EXPECT_EQ(ReadBytes(scratch.work() / "0001-2_0_0.zlib"), Bytes{});
        EXPECT_FALSE(fs::exists(scratch.work() / "0001-2_0_0.dat"));
    }
}

// A chunk that fails to inflate still counts; its data file holds what came out.
TEST(Unpack, DamagedChunksCountWithPartialDataFiles) {
    ScratchFolder scratch;
    const Bytes data = TextLikeBytes(200000, 9);
    TestChunk cut = ChunkOf(data, 2, 0, 0);
    // BuildArchive writes the shortened size into the header, so the chunk row itself is intact
    // and just the zlib stream breaks off.
    cut.packed.resize(cut.packed.size() / 2);
    // The 17 bytes are no zlib stream, and with a stated size of 5 the ratio line shows
    // 340.000000. This chunk comes first to show that a failed inflate does not stop the run.
    const TestChunk garbage{3, 0, 0, TextBytes("not a zlib stream"), 5};
    WriteBytes(scratch.work() / "in.cff", BuildArchive({garbage, cut}));
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + DecompressingLines("0000-3_0_0.zlib", garbage) +
                           DecompressingLines("0001-2_0_0.zlib", cut) + "Success, 2 files.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "0000-3_0_0.dat"), Bytes{});
    const Bytes partial = ReadBytes(scratch.work() / "0001-2_0_0.dat");
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), data.size());
    // What came out before the break must match the start of the original data.
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), data.begin()));
}

// A chunk file that cannot be created (a folder has its name) stops the run.
TEST(Unpack, ChunkFileThatCannotBeCreatedFailsAtThatChunk) {
    ScratchFolder scratch;
    const TestChunk c1 = ChunkOf(TextBytes("one"), 1, 0, 0);
    const TestChunk c2 = ChunkOf(TextBytes("two"), 2, 0, 0);
    const TestChunk c3 = ChunkOf(TextBytes("three"), 3, 0, 0);
    WriteBytes(scratch.work() / "in.cff", BuildArchive({c1, c2, c3}));
    // The folder takes the name of the second chunk file, so the run has one finished chunk before
    // the failure and one after it that must not be reached.
    fs::create_directory(scratch.work() / "0001-2_0_0.zlib");
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + DecompressingLines("0000-1_0_0.zlib", c1) + "Failure.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "0000-1_0_0.dat"), TextBytes("one"));
    // Unlike a chunk that fails to inflate, this failure ends the run, so the third chunk leaves
    // no file.
    EXPECT_FALSE(fs::exists(scratch.work() / "0002-3_0_0.zlib"));
}

}  // namespace
}  // namespace packertest

namespace packertest {
namespace {

// From the 10001st chunk on the first number has five digits, which a pack
// cannot read back: that data file is skipped, the others are packed.
TEST(Unpack, FiveDigitSequenceIsWrittenButNotPackedAgain) {
    if (TestingWindowsBuild()) {
        // Under Wine, file creation slows down as the folder fills: this case
        // took over seven minutes there. The name rules are shared code.
        GTEST_SKIP() << "too slow under Wine: 20,002 files created in one folder";
    }
    ScratchFolder scratch(ManyFilesBase());
    // Positions count from 0, so 10001 chunks are the fewest that reach the five-digit number
    // 10000. Empty data keeps the archive small.
    std::vector<TestChunk> chunks(10001, ChunkOf({}, 1, 0, 0));
    chunks.back() = ChunkOf(TextBytes("last"), 2, 0, 0);
    WriteBytes(scratch.root() / "big.cff", BuildArchive(chunks));
    const RunResult unpack = RunPacker(scratch, scratch.work(), {"u", "../big.cff"});
    // 22 is the length of this last line; the thousands of lines before it are not compared.
    EXPECT_EQ(unpack.out.substr(unpack.out.size() - 22), "Success, 10001 files.\n");
    EXPECT_EQ(ReadBytes(scratch.work() / "10000-2_0_0.dat"), TextBytes("last"));
    EXPECT_TRUE(fs::exists(scratch.work() / "9999-1_0_0.dat"));

    const RunResult pack = RunPacker(scratch, scratch.work(), {"p", "../again.cff"});
    EXPECT_NE(pack.out.find("Incorrect file name in 10000-2_0_0.dat; this file was skipped!!!"),
              std::string::npos);
    EXPECT_EQ(pack.out.substr(pack.out.size() - 22), "Success, 10000 files.\n");
    // The skipped file was the last chunk, so the new archive must equal the old one without it.
    chunks.pop_back();
    EXPECT_EQ(ReadBytes(scratch.root() / "again.cff"), BuildArchive(chunks));
}

}  // namespace
}  // namespace packertest
