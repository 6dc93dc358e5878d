// Pack, unpack elsewhere, pack again: the data comes back byte for byte and the
// second archive equals the first, which equals one built with plain zlib.
#include <gtest/gtest.h>

#include "PackerHarness.h"

namespace packertest {
namespace {

TEST(RoundTrip, DataFilesOfEverySizeComeBackByteForByte) {
    struct File {
        std::string name;
        Bytes data;
    };
    // The first numbers must run from 0000 without gaps, because unpacking names files by position
    // and the names are compared below. The sizes include none, one byte, and both 4096 and 4097.
    const std::vector<File> files{
        {"0000-100_0_0.dat", {}},
        {"0001-101_1_0.dat", {0x42}},
        {"0002-102_0_1.dat", TextLikeBytes(4096, 1)},
        {"0003-103_2_2.dat", NoiseBytes(4096, 2)},
        {"0004-104_0_0.dat", TextLikeBytes(4097, 3)},
        {"0005-105_0_0.dat", TextLikeBytes(3 * 1024 * 1024 + 11, 4)},
        {"0006-106_0_0.dat", NoiseBytes(1024 * 1024, 5)},
    };
    ScratchFolder scratch;
    std::vector<TestChunk> chunks;
    for (const File& file : files) {
        WriteBytes(scratch.work() / file.name, file.data);
        // The numbers are cut from fixed columns: 0003-103_2_2.dat gives 103 from column 5 and 2
        // from columns 9 and 11. A new entry must keep these widths.
        const std::uint32_t b = static_cast<std::uint32_t>(std::stoul(file.name.substr(5, 3)));
        const std::uint16_t c = static_cast<std::uint16_t>(file.name[9] - '0');
        const std::uint16_t d = static_cast<std::uint16_t>(file.name[11] - '0');
        chunks.push_back(ChunkOf(file.data, b, c, d));
    }
    const RunResult pack = RunPacker(scratch, scratch.work(), {"p", "../first.cff"});
    // The rest of the test reads this archive, so a failed pack ends it here.
    ASSERT_EQ(pack.out.substr(pack.out.size() - 18), "Success, 7 files.\n") << pack.out;
    const Bytes first = ReadBytes(scratch.root() / "first.cff");
    EXPECT_EQ(first, BuildArchive(chunks));

    const fs::path second = scratch.MakeFolder("second");
    const RunResult unpack = RunPacker(scratch, second, {"u", "../first.cff"});
    EXPECT_EQ(unpack.out.substr(unpack.out.size() - 18), "Success, 7 files.\n");
    for (const File& file : files) {
        EXPECT_EQ(ReadBytes(second / file.name), file.data) << file.name;
    }
    // The second folder already holds the .zlib files from unpacking; packing makes them anew from
    // the .dat files.
    const RunResult repack = RunPacker(scratch, second, {"p", "../again.cff"});
    EXPECT_EQ(repack.out.substr(repack.out.size() - 18), "Success, 7 files.\n");
    EXPECT_EQ(ReadBytes(scratch.root() / "again.cff"), first);
}

}  // namespace
}  // namespace packertest
