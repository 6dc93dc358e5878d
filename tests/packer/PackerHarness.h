#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packertest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What one run of the packer left: its stdout, its stderr and its exit status.
struct RunResult {
    std::string out;
    std::string err;
    int status = -1;
};

// A fresh folder per test: `work` is the packer's current folder, the rest of
// the root holds captured output, so the work folder sees only the test's files.
class ScratchFolder {
  public:
    ScratchFolder() : ScratchFolder(fs::temp_directory_path()) {}
    explicit ScratchFolder(const fs::path& base);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& root() const { return root_; }
    const fs::path& work() const { return work_; }
    // A further empty folder below the root, for example a second work folder.
    fs::path MakeFolder(const std::string& name) const;

  private:
    fs::path root_;
    fs::path work_;
};

// A memory-backed base for tests that make tens of thousands of files (the
// disk-backed temporary folder takes seconds to remove them), else the usual one.
fs::path ManyFilesBase();

// How one build of the packer is started, and how its lines end.
struct PackerProgram {
    std::string command;
    // The Windows build writes text-mode output: every line ends in CR LF.
    bool crlfLines = false;
};

// The packer under test: $TARNBOX_COMMAND, or the built binary. When
// $TARNBOX_WINDOWS_EXE names the Windows build that the command starts (for
// example "wine64 TARNBOX.EXE"), its CR LF line ends are expected and turned
// into "\n" before the output is compared.
PackerProgram PackerUnderTest();
// The binary built for this machine, whatever the environment says.
PackerProgram NativePacker();
std::string PackerCommand();
// True when the packer under test is the Windows build.
bool TestingWindowsBuild();
// The program name the banner shows: $TARNBOX_PROGRAM_NAME, the file name of
// $TARNBOX_WINDOWS_EXE, or the file name of the built binary.
std::string ProgramName();
std::string Banner();
std::string UsageText();

// Runs the packer with `args` in `folder`; `prefix` is put before the command
// in the shell line (for example a ulimit).
RunResult RunPacker(const ScratchFolder& scratch, const fs::path& folder,
                    const std::vector<std::string>& args, const std::string& prefix = "");
// The same with a given build of the packer.
RunResult RunPacker(const PackerProgram& program, const ScratchFolder& scratch,
                    const fs::path& folder, const std::vector<std::string>& args,
                    const std::string& prefix = "");
// Quotes a word for the shell line that starts the packer.
std::string ShellQuote(const std::string& text);

void WriteBytes(const fs::path& path, const Bytes& bytes);
Bytes ReadBytes(const fs::path& path);
Bytes TextBytes(const std::string& text);
// Sorted names of the entries of a folder.
std::vector<std::string> ListNames(const fs::path& folder);

// Independent of the packer's code: what a level-6 zlib writer makes of `data`.
Bytes ZlibLevel6(const Bytes& data);
// Deterministic pseudo-random bytes and UTF-16 text-like bytes.
Bytes NoiseBytes(std::size_t size, std::uint32_t seed);
Bytes TextLikeBytes(std::size_t size, std::uint32_t seed);

// Archive building blocks, written byte by byte.
struct TestChunk {
    std::uint32_t numberB = 0;
    std::uint16_t numberC = 0;
    std::uint16_t numberD = 0;
    Bytes packed;
    std::uint32_t unpackedSize = 0;
};
Bytes ArchiveHeaderBytes(std::uint32_t magic = 0xDD72DD12u, std::uint32_t version = 3);
Bytes ChunkHeaderBytes(std::uint32_t b, std::uint16_t c, std::uint32_t packedSize, std::uint16_t d,
                       std::uint32_t unpackedSize);
Bytes BuildArchive(const std::vector<TestChunk>& chunks);
// A chunk made from data the way the packer must make it.
TestChunk ChunkOf(const Bytes& data, std::uint32_t b, std::uint16_t c, std::uint16_t d);
// "\tCompression ratio: %f\n" for the two sizes.
std::string RatioLine(std::uint32_t packed, std::uint32_t unpacked);

}  // namespace packertest
