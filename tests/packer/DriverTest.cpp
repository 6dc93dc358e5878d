// The command line: banner, usage, command letters, archive open failures and
// the result line. Every run must leave stderr empty and exit with status 0.
#include <gtest/gtest.h>

#include "PackerHarness.h"

namespace packertest {
namespace {

// This holds for failed runs as well, so the exit status says nothing about the outcome and the
// tests must read success or failure from the text in `out`.
void ExpectQuietExit(const RunResult& run) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// The parameter is the whole argument list after the program name.
class WrongArgumentCount : public testing::TestWithParam<std::vector<std::string>> {};

// The output is compared in full, so an extra line would fail the test. The empty folder shows
// that "p a.cff extra" did not start a pack and create a.cff before the count was checked.
TEST_P(WrongArgumentCount, PrintsBannerAndUsageAndTouchesNoFile) {
    ScratchFolder scratch;
    const RunResult run = RunPacker(scratch, scratch.work(), GetParam());
    EXPECT_EQ(run.out, Banner() + UsageText());
    ExpectQuietExit(run);
    EXPECT_TRUE(ListNames(scratch.work()).empty());
}

// The right count is two, a command and an archive path. These lists have zero, one, three and
// four arguments, and those that are not empty begin with a valid letter, so only the count can be
// what is refused.
INSTANTIATE_TEST_SUITE_P(Driver, WrongArgumentCount,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"p"},
                                         std::vector<std::string>{"u"},
                                         std::vector<std::string>{"p", "a.cff", "extra"},
                                         std::vector<std::string>{"u", "a.cff", "b", "c"}));

class UnknownCommand : public testing::TestWithParam<std::string> {};

// The archive exists beforehand with known bytes. Opening it for writing would empty it, so
// comparing the content shows that the command is checked before the path is opened.
TEST_P(UnknownCommand, LeavesTheArchivePathAlone) {
    ScratchFolder scratch;
    const Bytes old = TextBytes("not touched");
    WriteBytes(scratch.work() / "keep.cff", old);
    const RunResult run = RunPacker(scratch, scratch.work(), {GetParam(), "keep.cff"});
    EXPECT_EQ(run.out, Banner() + "Unknown command.\n");
    ExpectQuietExit(run);
    EXPECT_EQ(ReadBytes(scratch.work() / "keep.cff"), old);
    EXPECT_EQ(ListNames(scratch.work()), std::vector<std::string>{"keep.cff"});
}

// The empty string has no first letter at all. "1p", " p" and "?u" contain a valid letter in
// second place, which must not count: leading characters are not skipped.
INSTANTIATE_TEST_SUITE_P(Driver, UnknownCommand,
                         testing::Values("x", "", "1p", " p", "?u", "extract", "a"));

// Only the first letter counts, in either case.
class CommandWord : public testing::TestWithParam<std::pair<std::string, bool>> {};

// The flag in each pair says which mode the word must select: true for pack, false for unpack.
TEST_P(CommandWord, SelectsTheMode) {
    const auto& [word, packs] = GetParam();
    ScratchFolder scratch;
    const Bytes data = TextBytes("data");
    if (packs) {
        WriteBytes(scratch.work() / "0000-1_2_3.dat", data);
    } else {
        // The unpack input is built by the test helper and not by a pack run, so a fault in one
        // mode cannot hide a matching fault in the other.
        WriteBytes(scratch.work() / "in.cff", BuildArchive({ChunkOf(data, 1, 2, 3)}));
    }
    const RunResult run = RunPacker(scratch, scratch.work(), {word, packs ? "out.cff" : "in.cff"});
    ExpectQuietExit(run);
    // "Success, 1 files.\n" is 18 characters long, so this compares exactly the end of the output.
    // The wording stays plural for a single file.
    EXPECT_EQ(run.out.substr(run.out.size() - 18), "Success, 1 files.\n") << run.out;
    if (packs) {
        EXPECT_EQ(ReadBytes(scratch.work() / "out.cff"), BuildArchive({ChunkOf(data, 1, 2, 3)}));
    } else {
        EXPECT_EQ(ReadBytes(scratch.work() / "0000-1_2_3.dat"), data);
    }
}

// Besides the bare letters in both cases, "px" and "u2" show that whatever follows the first
// letter is ignored, and "Pack" and "Unpack" that whole words work.
INSTANTIATE_TEST_SUITE_P(Driver, CommandWord,
                         testing::Values(std::pair<std::string, bool>{"p", true},
                                         std::pair<std::string, bool>{"P", true},
                                         std::pair<std::string, bool>{"Pack", true},
                                         std::pair<std::string, bool>{"px", true},
                                         std::pair<std::string, bool>{"u", false},
                                         std::pair<std::string, bool>{"U", false},
                                         std::pair<std::string, bool>{"u2", false},
                                         std::pair<std::string, bool>{"Unpack", false}));

// The archive path cannot be opened: the mode's open message with the path as
// given, then the failure line; no file is made or removed.
struct OpenFailure {
    const char* label;
    const char* command;
    // Relative to the work folder, and repeated in the message exactly as given here.
    const char* archivePath;
    const char* message;
    std::vector<std::string> files;  // in the work folder before and after
};

class ArchiveThatCannotBeOpened : public testing::TestWithParam<OpenFailure> {};

TEST_P(ArchiveThatCannotBeOpened, FailsWithTheOpenMessage) {
    const OpenFailure& c = GetParam();
    ScratchFolder scratch;
    // The pack case needs a data file in place, so that its failure comes from the archive path
    // and not from having nothing to pack.
    for (const std::string& name : c.files) {
        WriteBytes(scratch.work() / name, TextBytes("x"));
    }
    const RunResult run = RunPacker(scratch, scratch.work(), {c.command, c.archivePath});
    EXPECT_EQ(run.out, Banner() + c.message + "Failure.\n");
    ExpectQuietExit(run);
    EXPECT_EQ(ListNames(scratch.work()), c.files);
}

// The label becomes part of the test name, so it must be unique within the suite and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Driver, ArchiveThatCannotBeOpened,
    testing::Values(
        OpenFailure{"PackIntoAMissingFolder",
                    "p",
                    "no/such/dir/a.cff",
                    "The file 'no/such/dir/a.cff' cannot be created or opened for writing.\n",
                    {"0000-1_2_3.dat"}},
        OpenFailure{"UnpackOfAMissingFile",
                    "u",
                    "missing.cff",
                    "The file 'missing.cff' does not exist, or cannot be opened for reading.\n",
                    {}}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.label); });

// A pack that finds no data file fails and leaves no archive behind, also
// where an old one was. Hidden files and folders named *.dat are no data files.
struct NoDataFiles {
    const char* label;
    bool oldArchive;
    bool hiddenAndFolder;
    // Names expected in the work folder after the run, in the order ListNames returns them. None
    // of the cases lists out.cff.
    std::vector<std::string> after;
};

class PackWithoutDataFiles : public testing::TestWithParam<NoDataFiles> {};

TEST_P(PackWithoutDataFiles, PrintsTheNoFilesLineAndRemovesTheArchive) {
    const NoDataFiles& c = GetParam();
    ScratchFolder scratch;
    // The old archive is a valid one. It must be removed even though the failed pack has nothing
    // to put in its place.
    if (c.oldArchive) {
        WriteBytes(scratch.work() / "out.cff", BuildArchive({ChunkOf(TextBytes("old"), 1, 1, 1)}));
    }
    if (c.hiddenAndFolder) {
        // Both names fit the data file pattern, so only being hidden or being a folder can rule
        // them out. Both must still be there afterwards.
        WriteBytes(scratch.work() / ".0001-1_1_1.dat", TextBytes("hidden"));
        fs::create_directory(scratch.work() / "0002-1_1_1.dat");
    } else {
        WriteBytes(scratch.work() / "readme.txt", TextBytes("not a data file"));
    }
    const RunResult run = RunPacker(scratch, scratch.work(), {"p", "out.cff"});
    EXPECT_EQ(run.out,
              Banner() + "No files to pack. At least one .dat file is required.\nFailure.\n");
    ExpectQuietExit(run);
    EXPECT_EQ(ListNames(scratch.work()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, PackWithoutDataFiles,
    testing::Values(
        NoDataFiles{"NoDataFile", false, false, {"readme.txt"}},
        NoDataFiles{"OverAnOldArchive", true, false, {"readme.txt"}},
        NoDataFiles{"OnlyHiddenAndFolders", false, true, {".0001-1_1_1.dat", "0002-1_1_1.dat"}}),
    [](const testing::TestParamInfo<NoDataFiles>& info) { return std::string(info.param.label); });

struct NotAnArchive {
    const char* label;
    Bytes bytes;
};

class UnpackRefuses : public testing::TestWithParam<NotAnArchive> {};

TEST_P(UnpackRefuses, BeforeWritingAnyFile) {
    ScratchFolder scratch;
    Bytes bytes = GetParam().bytes;
    // A valid chunk follows, so a reader that skipped the check would write files.
    const Bytes chunk = BuildArchive({ChunkOf(TextBytes("payload"), 1, 2, 3)});
    // The archive header takes 20 bytes, so the chunk is copied from offset 20 and lands right
    // behind the header under test. Inputs of 0 and 19 bytes stay as they are, because added bytes
    // would fill up the header that is meant to be short.
    if (bytes.size() >= 20) {
        bytes.insert(bytes.end(), chunk.begin() + 20, chunk.end());
    }
    WriteBytes(scratch.work() / "in.cff", bytes);
    const RunResult run = RunPacker(scratch, scratch.work(), {"u", "in.cff"});
    EXPECT_EQ(run.out, Banner() + "Failure.\n");
    ExpectQuietExit(run);
    EXPECT_EQ(ListNames(scratch.work()), std::vector<std::string>{"in.cff"});
}

// Takes its argument by value, so the caller's bytes stay whole. At 19, the header lacks just its
// last byte.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The accepted header has magic 0xDD72DD12, stored low byte first as 12 DD 72 DD, and version 3.
// The cases reverse the byte order, change the magic by one, and try the versions on either side,
// 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Driver, UnpackRefuses,
    testing::Values(NotAnArchive{"empty", {}},
                    NotAnArchive{"short_header", Cut(ArchiveHeaderBytes(), 19)},
                    NotAnArchive{"magic_byte_swapped", ArchiveHeaderBytes(0x12DD72DDu, 3)},
                    NotAnArchive{"magic_off_by_one", ArchiveHeaderBytes(0xDD72DD13u, 3)},
                    NotAnArchive{"version_2", ArchiveHeaderBytes(0xDD72DD12u, 2)},
                    NotAnArchive{"version_4", ArchiveHeaderBytes(0xDD72DD12u, 4)},
                    NotAnArchive{"text", TextBytes("this is plain text, no archive at all")}),
    [](const testing::TestParamInfo<NotAnArchive>& info) { return std::string(info.param.label); });

// The banner shows the last path component as typed, not the file's real name.
TEST(Driver, BannerShowsTheProgramNameAsTyped) {
    // This test sets the variable itself, so it runs only where the variable was not set before.
    // Removing it afterwards then restores the earlier state.
    if (std::getenv("TARNBOX_COMMAND") != nullptr) {
        GTEST_SKIP() << "needs the native binary to start it under another name";
    }
    ScratchFolder scratch;
    const fs::path bin = scratch.MakeFolder("bin");
    // The link gives the same binary a second name in mixed case. A program that looked up its
    // real file would print the target's name instead.
    fs::create_symlink(TARNBOX_DEFAULT_COMMAND, bin / "TaRnBoX.EXE");
    setenv("TARNBOX_COMMAND", (bin / "TaRnBoX.EXE").c_str(), 1);
    // A lone "p" is a wrong argument count, so the run prints the usage too, where the program
    // name appears a second time.
    const RunResult run = RunPacker(scratch, scratch.work(), {"p"});
    // The environment belongs to the whole test process, so the variable is removed before the
    // checks and later tests start the usual packer again.
    unsetenv("TARNBOX_COMMAND");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "TaRnBoX.EXE - Runeveil 2 CFF (un)packer, v1.0, 09-Nov-2008.\n");
    EXPECT_NE(run.out.find("    TaRnBoX.EXE <command> <CFF file> , where\n"), std::string::npos);
}

}  // namespace
}  // namespace packertest
