// The Windows build and the build of this machine make the same archive from
// the same data files, and each unpacks the other's archive to the same names
// and bytes. Runs when the packer under test is the Windows build.
#include <gtest/gtest.h>

#include <algorithm>

#include "PackerHarness.h"

namespace packertest {
namespace {

struct DataFile {
    std::string name;
    Bytes data;
};

// Sizes around the engine's 4096-byte blocks, equal sequences (ordered by
// name), numbers that print negative and numbers cut to 16 bits.
std::vector<DataFile> DataSet() {
    return {
        {"0000-100_0_0.dat", {}},
        {"0001-101_1_0.dat", {0x42}},
        {"0002-102_0_1.dat", TextLikeBytes(4095, 1)},
        {"0002-103_2_2.dat", NoiseBytes(4096, 2)},
        {"0002-99_0_0.DAT", TextLikeBytes(4097, 3)},
        {"0003--5_65535_70000.dat", TextLikeBytes(100000, 4)},
        {"0004-4294967295_1_1.dat", NoiseBytes(300000, 5)},
        {"-001-7_7_7.dat", TextBytes("negative sequence")},
    };
}

// What an unpack of the archive leaves: each chunk renumbered by position.
std::vector<std::string> UnpackedNames() {
    std::vector<std::string> names;
    for (const char* stem : {"0000-7_7_7", "0001-100_0_0", "0002-101_1_0", "0003-102_0_1",
                             "0004-103_2_2", "0005-99_0_0", "0006--5_65535_4464", "0007--1_1_1"}) {
        names.push_back(std::string(stem) + ".dat");
        names.push_back(std::string(stem) + ".zlib");
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The output without its first line, the banner, which names each program.
std::string AfterBanner(const std::string& out) {
    const std::size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(end + 1);
}

TEST(CrossBuild, ArchivesAreByteIdenticalAndUnpackAlike) {
    if (!TestingWindowsBuild()) {
        GTEST_SKIP() << "needs the Windows build as the packer under test";
    }
    ScratchFolder scratch;
    const fs::path forNative = scratch.MakeFolder("native");
    const fs::path forWindows = scratch.MakeFolder("windows");
    for (const DataFile& file : DataSet()) {
        WriteBytes(forNative / file.name, file.data);
        WriteBytes(forWindows / file.name, file.data);
    }
    const RunResult nativePack =
        RunPacker(NativePacker(), scratch, forNative, {"p", "../native.cff"});
    const RunResult windowsPack =
        RunPacker(PackerUnderTest(), scratch, forWindows, {"p", "../windows.cff"});
    ASSERT_EQ(nativePack.out.substr(nativePack.out.size() - 18), "Success, 8 files.\n")
        << nativePack.out;
    EXPECT_EQ(AfterBanner(windowsPack.out), AfterBanner(nativePack.out));
    const Bytes nativeArchive = ReadBytes(scratch.root() / "native.cff");
    ASSERT_EQ(ReadBytes(scratch.root() / "windows.cff"), nativeArchive);

    // Each build unpacks the other's archive.
    const fs::path byNative = scratch.MakeFolder("unpacked-by-native");
    const fs::path byWindows = scratch.MakeFolder("unpacked-by-windows");
    const RunResult nativeUnpack =
        RunPacker(NativePacker(), scratch, byNative, {"u", "../windows.cff"});
    const RunResult windowsUnpack =
        RunPacker(PackerUnderTest(), scratch, byWindows, {"u", "../native.cff"});
    EXPECT_EQ(nativeUnpack.out.substr(nativeUnpack.out.size() - 18), "Success, 8 files.\n");
    EXPECT_EQ(AfterBanner(windowsUnpack.out), AfterBanner(nativeUnpack.out));
    EXPECT_EQ(ListNames(byNative), UnpackedNames());
    EXPECT_EQ(ListNames(byWindows), UnpackedNames());
    for (const std::string& name : UnpackedNames()) {
        EXPECT_EQ(ReadBytes(byWindows / name), ReadBytes(byNative / name)) << name;
    }
    // The data comes back: the chunk that sorts first holds the negative sequence.
    EXPECT_EQ(ReadBytes(byWindows / "0000-7_7_7.dat"), TextBytes("negative sequence"));
    EXPECT_EQ(ReadBytes(byWindows / "0007--1_1_1.dat"), NoiseBytes(300000, 5));
    EXPECT_EQ(ReadBytes(byWindows / "0005-99_0_0.dat"), TextLikeBytes(4097, 3));
}

}  // namespace
}  // namespace packertest
