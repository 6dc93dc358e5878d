// Failing disks: files that accept the open and fail the writes (links to
// /dev/full) and a file size limit. Every such run must end in "Failure.\n",
// never in a success line, and must leave no archive behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PackerHarness.h"

namespace packertest {
namespace {

constexpr char kFullDevice[] = "/dev/full";
const std::string kFailure = "Failure.\n";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The devices and the shell limit exist only where the packer runs natively.
bool NativePacker() {
    return std::getenv("TARNBOX_COMMAND") == nullptr && fs::exists(kFullDevice);
}

struct FaultCase {
    const char* name;
    const char* command;            // "p" or "u"
    std::vector<std::string> full;  // names in the work folder linked to /dev/full
    const char* limitPrefix;        // shell prefix setting a file size limit, or ""
};

class PackerFault : public testing::TestWithParam<FaultCase> {};

// Two data files: a small one, and 64 KiB of noise whose chunk file is larger
// than the 8 KiB limit of the limited cases. in.cff holds the small one and
// 256 KiB of one repeated byte, which compresses to well under the limit.
void WriteInputs(const ScratchFolder& scratch) {
    const Bytes small = TextBytes("small table");
    const Bytes noise = NoiseBytes(64 * 1024, 7);
    WriteBytes(scratch.work() / "0000-1_0_0.dat", small);
    WriteBytes(scratch.work() / "0001-2_0_0.dat", noise);
    WriteBytes(scratch.root() / "in.cff",
               BuildArchive({ChunkOf(small, 1, 0, 0), ChunkOf(Bytes(256 * 1024, 0x41), 2, 0, 0)}));
}

TEST_P(PackerFault, EndsInFailureAndLeavesNoArchive) {
    if (!NativePacker()) {
        GTEST_SKIP() << "needs /dev/full and the native packer";
    }
    const FaultCase& c = GetParam();
    ScratchFolder scratch;
    WriteInputs(scratch);
    for (const std::string& name : c.full) {
        fs::remove(scratch.work() / name);
        fs::create_symlink(kFullDevice, scratch.work() / name);
    }
    const bool pack = std::string(c.command) == "p";
    const std::string archive = pack ? "out.cff" : (scratch.root() / "in.cff").string();
    const RunResult run = RunPacker(scratch, scratch.work(), {c.command, archive}, c.limitPrefix);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(EndsWith(run.out, kFailure)) << run.out;
    EXPECT_EQ(run.out.find("Success"), std::string::npos) << run.out;
    if (pack) {
        EXPECT_FALSE(fs::exists(scratch.work() / "out.cff"));
    }
    // The device itself is never taken for a broken archive and removed.
    EXPECT_TRUE(fs::is_character_file(kFullDevice));
}

// 16 blocks of 512 bytes.
constexpr char kLimit8KiB[] = "ulimit -f 16 && trap '' XFSZ && ";

INSTANTIATE_TEST_SUITE_P(
    Cases, PackerFault,
    testing::Values(FaultCase{"PackChunkFileOnFullDisk", "p", {"0001-2_0_0.zlib"}, ""},
                    FaultCase{"PackFirstChunkFileOnFullDisk", "p", {"0000-1_0_0.zlib"}, ""},
                    FaultCase{"PackChunkFileOverTheSizeLimit", "p", {}, kLimit8KiB},
                    FaultCase{"UnpackChunkFileOnFullDisk", "u", {"0001-2_0_0.zlib"}, ""},
                    FaultCase{"UnpackDataFileOnFullDisk", "u", {"0001-2_0_0.dat"}, ""},
                    FaultCase{"UnpackFirstDataFileOnFullDisk", "u", {"0000-1_0_0.dat"}, ""},
                    // The chunk file (under 1 KiB) fits, its 256 KiB data file does not.
                    FaultCase{"UnpackDataFileOverTheSizeLimit", "u", {}, kLimit8KiB}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The archive path /dev/full opens and takes the header. With the two inputs
// the chunk writes fail; one small data file fits stdio's buffer whole, so
// only the close of the archive reports the failure. The device stays, no
// regular file takes its place, and the chunk files made before are complete.
TEST(PackerFault, PackToTheFullDeviceFails) {
    if (!NativePacker()) {
        GTEST_SKIP() << "needs /dev/full and the native packer";
    }
    const Bytes small = TextBytes("small table");
    for (const bool smallOnly : {false, true}) {
        SCOPED_TRACE(smallOnly ? "one small data file" : "two data files");
        ScratchFolder scratch;
        WriteInputs(scratch);
        if (smallOnly) {
            fs::remove(scratch.work() / "0001-2_0_0.dat");
        }
        const RunResult run = RunPacker(scratch, scratch.work(), {"p", kFullDevice});
        EXPECT_TRUE(EndsWith(run.out, kFailure)) << run.out;
        EXPECT_EQ(run.out.find("Success"), std::string::npos) << run.out;
        const TestChunk chunk = ChunkOf(small, 1, 0, 0);
        if (smallOnly) {
            EXPECT_EQ(run.out, Banner() + "Adding: 0000-1_0_0.dat\n" +
                                   RatioLine(static_cast<std::uint32_t>(chunk.packed.size()),
                                             chunk.unpackedSize) +
                                   kFailure);
            EXPECT_EQ(ListNames(scratch.work()),
                      (std::vector<std::string>{"0000-1_0_0.dat", "0000-1_0_0.zlib"}));
        }
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(fs::is_character_file(kFullDevice));
        EXPECT_EQ(ReadBytes(scratch.work() / "0000-1_0_0.zlib"), chunk.packed);
    }
}

// A limit the whole run stays under changes nothing: the failures above come
// from the writes, not from the way the cases are set up.
TEST(PackerFault, SameRunsUnderALargeLimitSucceed) {
    if (!NativePacker()) {
        GTEST_SKIP() << "needs /dev/full and the native packer";
    }
    for (const char* command : {"p", "u"}) {
        SCOPED_TRACE(command);
        ScratchFolder scratch;
        WriteInputs(scratch);
        const std::string archive =
            std::string(command) == "p" ? "out.cff" : (scratch.root() / "in.cff").string();
        const RunResult run = RunPacker(scratch, scratch.work(), {command, archive},
                                        "ulimit -f 8192 && trap '' XFSZ && ");
        EXPECT_TRUE(EndsWith(run.out, "Success, 2 files.\n")) << run.out;
    }
}

}  // namespace
}  // namespace packertest
