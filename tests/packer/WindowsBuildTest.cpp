// What only the Windows build can show: the program name from a Windows path,
// the hidden and system attributes, and the short-name match of "*.dat". The
// Windows cases run when $TARNBOX_WINDOWS_EXE and $TARNBOX_WINE name the
// build and the program that starts it; the listing case runs on both builds.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PackerHarness.h"

namespace packertest {
namespace {

bool HaveWindowsBuild() {
    return TestingWindowsBuild() && std::getenv("TARNBOX_WINE") != nullptr;
}

constexpr char kNeedsWindowsBuild[] =
    "needs the Windows build: set TARNBOX_WINDOWS_EXE and TARNBOX_WINE";

// The path of a file under Wine's drive Z:, which maps the root folder.
std::string DrivePath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

struct TypedName {
    const char* label;
    // How the program is typed; "{bin}" is the folder of the copy, "{Z}" the
    // same folder as a Windows path with its drive.
    const char* typed;
    const char* shown;
};

class WindowsProgramName : public testing::TestWithParam<TypedName> {};

TEST_P(WindowsProgramName, IsTheLastPathComponentAsTyped) {
    if (!HaveWindowsBuild()) {
        GTEST_SKIP() << kNeedsWindowsBuild;
    }
    ScratchFolder scratch;
    const fs::path bin = scratch.MakeFolder("bin");
    fs::copy_file(std::getenv("TARNBOX_WINDOWS_EXE"), bin / "TaRnBoX.EXE");
    std::string typed = GetParam().typed;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{bin}", bin.string()}, {"{Z}", DrivePath(bin)}}) {
        const std::size_t at = typed.find(key);
        if (at != std::string::npos) {
            typed.replace(at, key.size(), value);
        }
    }
    const PackerProgram program{ShellQuote(std::getenv("TARNBOX_WINE")) + " " + ShellQuote(typed),
                                true};
    const RunResult run = RunPacker(program, scratch, scratch.work(), {"p"});
    const std::string shown = GetParam().shown;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              shown + " - Runeveil 2 CFF (un)packer, v1.0, 09-Nov-2008.\n");
    EXPECT_NE(run.out.find("\n    " + shown + " <command> <CFF file> , where\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    WindowsBuild, WindowsProgramName,
    testing::Values(TypedName{"drive_and_backslashes", "{Z}\\TaRnBoX.EXE", "TaRnBoX.EXE"},
                    TypedName{"relative_backslashes", "..\\bin\\TaRnBoX.EXE", "TaRnBoX.EXE"},
                    TypedName{"forward_slashes", "{bin}/TaRnBoX.EXE", "TaRnBoX.EXE"},
                    TypedName{"other_letter_case", "..\\bin\\tarnbox.exe", "tarnbox.exe"},
                    TypedName{"mixed_slashes", "{Z}/..\\bin/TaRnBoX.EXE", "TaRnBoX.EXE"}),
    [](const testing::TestParamInfo<TypedName>& info) { return std::string(info.param.label); });

// Wine keeps a file's DOS attributes in this extended attribute, as a hex number.
bool SetDosAttributes(const fs::path& path, unsigned attributes) {
    char value[16];
    std::snprintf(value, sizeof(value), "0x%x", attributes);
    return setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) == 0;
}

std::string AddingLines(const std::string& name, const TestChunk& chunk) {
    return "Adding: " + name + "\n" +
           RatioLine(static_cast<std::uint32_t>(chunk.packed.size()), chunk.unpackedSize);
}

// Hidden and system files are left out; read-only and archive files are packed.
TEST(WindowsBuild, ListingLeavesOutHiddenAndSystemFiles) {
    if (!HaveWindowsBuild()) {
        GTEST_SKIP() << kNeedsWindowsBuild;
    }
    constexpr unsigned kReadOnly = 0x1;
    constexpr unsigned kHidden = 0x2;
    constexpr unsigned kSystem = 0x4;
    constexpr unsigned kArchive = 0x20;
    struct Case {
        const char* name;
        unsigned attributes;
        bool listed;
    };
    const Case cases[] = {
        {"0001-1_0_0.dat", 0, true},
        {"0002-2_0_0.dat", kHidden, false},
        {"0003-3_0_0.dat", kSystem, false},
        {"0004-4_0_0.dat", kHidden | kSystem | kArchive, false},
        {"0005-5_0_0.dat", kArchive, true},
        {"0006-6_0_0.dat", kReadOnly | kArchive, true},
        {"0007-7_0_0.dat", kReadOnly | kHidden, false},
    };
    ScratchFolder scratch;
    std::string expected = Banner();
    std::vector<TestChunk> chunks;
    int packed = 0;
    for (const Case& c : cases) {
        const Bytes data = TextBytes(std::string("data of ") + c.name);
        WriteBytes(scratch.work() / c.name, data);
        if (!SetDosAttributes(scratch.work() / c.name, c.attributes)) {
            GTEST_SKIP() << "the file system keeps no user attributes (errno " << errno
                         << "), so Wine cannot mark files hidden here";
        }
        if (c.listed) {
            const std::uint32_t b = static_cast<std::uint32_t>(c.name[3] - '0');
            chunks.push_back(ChunkOf(data, b, 0, 0));
            expected += AddingLines(c.name, chunks.back());
            ++packed;
        }
    }
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "../out.cff"});
    EXPECT_EQ(run.out, expected + "Success, " + std::to_string(packed) + " files.\n");
    EXPECT_EQ(ReadBytes(scratch.root() / "out.cff"), BuildArchive(chunks));
}

// On Windows "*.dat" also matches a name whose short alias ends in ".DAT", such
// as "x.data"; its chunk file name would be that of "x.dat". Both builds pack
// only the names that end in ".dat".
TEST(WindowsBuild, ShortAliasMatchesAreNotDataFiles) {
    ScratchFolder scratch;
    const Bytes data = TextLikeBytes(6000, 5);
    WriteBytes(scratch.work() / "0001-1_2_3.dat", data);
    WriteBytes(scratch.work() / "0001-1_2_3.data", NoiseBytes(7000, 6));
    WriteBytes(scratch.work() / "0002-1_2_3.dat_old", NoiseBytes(100, 7));
    WriteBytes(scratch.work() / "0003-1_2_3.datum", TextBytes("datum"));
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "../out.cff"});
    const TestChunk chunk = ChunkOf(data, 1, 2, 3);
    EXPECT_EQ(run.out, Banner() + AddingLines("0001-1_2_3.dat", chunk) + "Success, 1 files.\n");
    EXPECT_EQ(ReadBytes(scratch.root() / "out.cff"), BuildArchive({chunk}));
    EXPECT_EQ(ReadBytes(scratch.work() / "0001-1_2_3.zlib"), chunk.packed);
    EXPECT_FALSE(fs::exists(scratch.work() / "0002-1_2_3.zlib"));
    EXPECT_FALSE(fs::exists(scratch.work() / "0003-1_2_3.zlib"));
}

}  // namespace
}  // namespace packertest
