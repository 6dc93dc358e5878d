/*
 * Runs the packer as a child process through the shell and builds, with zlib alone, the bytes and
 * lines it is expected to leave. A test makes a ScratchFolder, writes its input below it, calls
 * RunPacker and compares the RunResult and the resulting files with what Banner, RatioLine and
 * BuildArchive give. The program to start is looked up in the environment at each call, with the
 * built binary as the fallback. Output is captured in two fixed files in the scratch root, so runs
 * that share a ScratchFolder must follow one another.
 */
#include "PackerHarness.h"

#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#ifndef TARNBOX_DEFAULT_COMMAND
#error "CMake hands in the path of the built packer"
#endif

namespace packertest {

namespace {

// Binary mode keeps each CR for JoinCrLf to judge. A file that cannot be opened reads as empty
// text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// CR LF becomes "\n". A bare line feed from a program that should end every
// line in CR LF is marked, so that no expected text can match it.
std::string JoinCrLf(const std::string& text) {
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        // The look back goes to the input, because the CR was never copied to the result.
        // "a\r\nb\n" becomes "a\nb<bare LF>\n"; a CR without a line feed after it is kept.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            joined += "<bare LF>";
        }
        joined += text[i];
    }
    return joined;
}

// A variable set to an empty text counts as unset. The pointer leads into the environment, so
// callers copy the text at once.
const char* NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Lowest byte first, whatever the machine's own order: 0xDD72DD12 is written as 12 DD 72 DD.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

ScratchFolder::ScratchFolder(const fs::path& base) {
    std::string pattern = (base / "tarnbox-test-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the six X characters, so it needs
    // the string's own writable buffer; the real path can be read from pattern after this call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    root_ = pattern;
    work_ = root_ / "work";
    fs::create_directory(work_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The overload with an error code does not throw for a file it cannot remove, which matters in
    // a destructor.
    fs::remove_all(root_, error);
}

fs::path ScratchFolder::MakeFolder(const std::string& name) const {
    fs::path folder = root_ / name;
    fs::create_directories(folder);
    return folder;
}

fs::path ManyFilesBase() {
    std::error_code error;
    const fs::path shm = "/dev/shm";
    return fs::is_directory(shm, error) ? shm : fs::temp_directory_path();
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new quote opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

PackerProgram NativePacker() {
    return PackerProgram{ShellQuote(TARNBOX_DEFAULT_COMMAND), false};
}

bool TestingWindowsBuild() {
    return NonEmptyVariable("TARNBOX_WINDOWS_EXE") != nullptr;
}

PackerProgram PackerUnderTest() {
    const char* command = NonEmptyVariable("TARNBOX_COMMAND");
    if (command == nullptr) {
        return NativePacker();
    }
    // The command is left unquoted because it may be several words, such as a starter and its
    // program; NativePacker quotes its single path.
    return PackerProgram{command, TestingWindowsBuild()};
}

std::string PackerCommand() {
    return PackerUnderTest().command;
}

std::string ProgramName() {
    if (const char* name = NonEmptyVariable("TARNBOX_PROGRAM_NAME")) {
        return name;
    }
    if (const char* exe = NonEmptyVariable("TARNBOX_WINDOWS_EXE")) {
        return fs::path(exe).filename().string();
    }
    return fs::path(TARNBOX_DEFAULT_COMMAND).filename().string();
}

std::string Banner() {
    return ProgramName() + " - Runeveil 2 CFF (un)packer, v1.0, 09-Nov-2008.\n";
}

std::string UsageText() {
    return "Syntax:\n"
           "    " +
           ProgramName() +
           " <command> <CFF file> , where\n"
           "\t<command> must be either:\n\t\t'p' to pack (create) a CFF file from chunks, or\n"
           "\t\t'u' to unpack (extract) a CFF file to chunks.\n"
           "\t<CFF file> must be the name of the CFF file to be (un)packed.\n"
           "\nWhen packing, all .dat files from the current directory will be packed into\n"
           "zlib files (overwriting any existing .zlib file), and these .zlib files will be\n"
           "added to the specified CFF file (overwriting the CFF file, if exists).\n"
           "\nWhen unpacking, the specified .CFF file will be unpacked to individual .zlib\n"
           "files into the current directory (overwriting any existing .zlib file), and the\n"
           "individual .zlib files will be unpacked into .dat files (overwriting any\n"
           "existing .dat files).\n"
           "\nNOTE: do NOT change the name of the .dat and .zlib files - they must follow the\n"
           "aaaa_bbbb_c_d.* format - as the file name carries data needed to pack the files\n"
           "back into the CFF file!\n";
}

RunResult RunPacker(const ScratchFolder& scratch, const fs::path& folder,
                    const std::vector<std::string>& args, const std::string& prefix) {
    return RunPacker(PackerUnderTest(), scratch, folder, args, prefix);
}

RunResult RunPacker(const PackerProgram& program, const ScratchFolder& scratch,
                    const fs::path& folder, const std::vector<std::string>& args,
                    const std::string& prefix) {
    const fs::path outPath = scratch.root() / "stdout.txt";
    const fs::path errPath = scratch.root() / "stderr.txt";
    // The prefix goes in as raw shell text after the cd, so it must end in a way that lets a
    // command follow, such as "&& ". The output paths are opened after the cd too, so the scratch
    // root must be an absolute path.
    std::string line = "cd " + ShellQuote(folder.string()) + " && " + prefix + program.command;
    for (const std::string& arg : args) {
        line += " " + ShellQuote(arg);
    }
    line += " >" + ShellQuote(outPath.string()) + " 2>" + ShellQuote(errPath.string());
    const auto run = [&] {
        const int raw = std::system(line.c_str());
        RunResult result;
        // system() returns a wait status, not an exit code. Anything but a normal exit becomes -1,
        // which no exit code can equal.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = program.crlfLines ? JoinCrLf(ReadText(outPath)) : ReadText(outPath);
        result.err = ReadText(errPath);
        return result;
    };
    RunResult result = run();
    // The packer prints its banner before anything else, so a run of the
    // Windows build without a line most likely never reached the program:
    // Wine did not start it (seen once in eleven runs of the whole suite on a
    // busy machine, at a prefix's first use). That run is told on stderr and
    // made once more; a packer that really prints nothing still fails the test.
    if (program.crlfLines && prefix.empty() && result.out.empty()) {
        // A run with a prefix is not repeated, since the prefix may itself be why nothing was
        // printed. If stderr is empty or holds just line ends, find_last_not_of gives npos, and
        // npos + 1 is 0, so an empty text is shown.
        std::fprintf(
            stderr,
            "the Windows packer printed nothing (exit status %d, stderr \"%s\"): run again once\n",
            result.status, result.err.substr(0, result.err.find_last_not_of("\r\n") + 1).c_str());
        result = run();
    }
    return result;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads like an empty one; use fs::exists or ListNames where the difference
// matters.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> ListNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ZlibLevel6(const Bytes& data) {
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 then puts
    // the real length into size, and the resize below cuts off the unused rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

Bytes NoiseBytes(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : out) {
        // Unsigned overflow wraps, so a seed gives the same bytes on any machine. The top byte is
        // used because the low bits of such a generator repeat quickly. Seed 0 starts at 1, the
        // next state is 1015568748, and the first byte is 60.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

Bytes TextLikeBytes(std::size_t size, std::uint32_t seed) {
    static const char* const kWords[] = {"the ",   "sword ", "of ",    "frost ", "gate ",
                                         "opens ", "when ",  "ember ", "oath ",  "\r\n"};
    Bytes out;
    std::uint32_t state = seed + 7;
    while (out.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The 10 must match the number of words in the table. The size is checked before each
        // byte, so the result has exactly the wanted length; an odd size ends in a character
        // without its zero byte.
        for (const char* c = kWords[(state >> 16) % 10]; *c != '\0' && out.size() < size; ++c) {
            out.push_back(static_cast<std::uint8_t>(*c));
            if (out.size() < size) {
                out.push_back(0);
            }
        }
    }
    return out;
}

Bytes ArchiveHeaderBytes(std::uint32_t magic, std::uint32_t version) {
    Bytes out;
    PutU32(out, magic);
    PutU32(out, version);
    out.resize(20, 0);
    return out;
}

// The packed size stands between the two 16-bit numbers, unlike the order in TestChunk. The fields
// take 4 + 2 + 4 + 2 + 4 = 16 bytes with no padding.
Bytes ChunkHeaderBytes(std::uint32_t b, std::uint16_t c, std::uint32_t packedSize, std::uint16_t d,
                       std::uint32_t unpackedSize) {
    Bytes out;
    PutU32(out, b);
    PutU16(out, c);
    PutU32(out, packedSize);
    PutU16(out, d);
    PutU32(out, unpackedSize);
    return out;
}

// The chunks simply follow the 20-byte header: no count is stored and no end mark is added.
Bytes BuildArchive(const std::vector<TestChunk>& chunks) {
    Bytes out = ArchiveHeaderBytes();
    for (const TestChunk& chunk : chunks) {
        const Bytes header = ChunkHeaderBytes(chunk.numberB, chunk.numberC,
                                              static_cast<std::uint32_t>(chunk.packed.size()),
                                              chunk.numberD, chunk.unpackedSize);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), chunk.packed.begin(), chunk.packed.end());
    }
    return out;
}

TestChunk ChunkOf(const Bytes& data, std::uint32_t b, std::uint16_t c, std::uint16_t d) {
    return TestChunk{b, c, d, ZlibLevel6(data), static_cast<std::uint32_t>(data.size())};
}

std::string RatioLine(std::uint32_t packed, std::uint32_t unpacked) {
    // Dividing by zero would print inf or nan instead of a fixed text. Otherwise 11 packed bytes
    // for 1000 give 1.100000.
    if (unpacked == 0) {
        return "\tCompression ratio: n/a\n";
    }
    char line[64];
    std::snprintf(line, sizeof(line), "\tCompression ratio: %f\n",
                  static_cast<double>(packed) / static_cast<double>(unpacked) * 100.0);
    return line;
}

}  // namespace packertest
