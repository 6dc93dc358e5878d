/*
 * Turns the command line into one pack or unpack run and reports how it went. RunTarnbox checks
 * the argument count and the command before any file is opened, then RunJob opens the archive,
 * creates the engine and starts the work. The engine is shared through the global TheZLibEngine,
 * which must be set before PackArchive or UnpackArchive runs, as both return -1 when it is null. A
 * result of -1 means failure, and any other value is printed as the file count.
 */
#include "Driver.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "CffArchive.h"
#include "Zlibengine.h"

TZLibEngine* TheZLibEngine = nullptr;

namespace {

constexpr int kArgumentCount = 2;

enum class Mode { kPack, kUnpack };

struct Options {
    Mode mode = Mode::kPack;
    std::string archivePath;
};

// The last component of the path as typed; on Windows the drive and either
// kind of slash end a folder part too.
std::string ProgramName(const char* argv0) {
    const std::string path = argv0 != nullptr ? argv0 : "";
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    // For "/usr/bin/tool" the cut is at 8, so the name starts at 9; a path without a separator is
    // kept whole.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void PrintUsage(const std::string& programName) {
    std::printf("Syntax:\n");
    std::printf("    %s <command> <CFF file> , where\n", programName.c_str());
    std::printf(
        "\t<command> must be either:\n\t\t'p' to pack (create) a CFF file from chunks, or\n"
        "\t\t'u' to unpack (extract) a CFF file to chunks.\n");
    std::printf("\t<CFF file> must be the name of the CFF file to be (un)packed.\n");
    std::printf("\nWhen packing, all .dat files from the current directory will be packed into\n");
    std::printf(
        "zlib files (overwriting any existing .zlib file), and these .zlib files will be\n");
    std::printf("added to the specified CFF file (overwriting the CFF file, if exists).\n");
    std::printf("\nWhen unpacking, the specified .CFF file will be unpacked to individual .zlib\n");
    std::printf(
        "files into the current directory (overwriting any existing .zlib file), and the\n");
    std::printf("individual .zlib files will be unpacked into .dat files (overwriting any\n");
    std::printf("existing .dat files).\n");
    std::printf(
        "\nNOTE: do NOT change the name of the .dat and .zlib files - they must follow the\n");
    std::printf(
        "aaaa_bbbb_c_d.* format - as the file name carries data needed to pack the files\n");
    std::printf("back into the CFF file!\n");
}

// Only the first character of the command counts, so "Pack" and "u2" work.
bool ParseCommand(const char* command, Mode& mode) {
    // An empty command has the terminating null as its first character and falls to the default
    // case.
    switch (command[0]) {
        case 'p':
        case 'P':
            mode = Mode::kPack;
            return true;
        case 'u':
        case 'U':
            mode = Mode::kUnpack;
            return true;
        default:
            return false;
    }
}

// Only a regular file is an archive this run may have left behind: a device
// such as /dev/full accepts the open and fails the writes, and is not ours.
void RemoveBrokenArchive(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so an archive path that is itself a symbolic link is
    // left in place. With the error code a failed query does not throw and nothing is removed.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        std::remove(path.c_str());
    }
}

void PrintOpenFailure(Mode mode, const std::string& archivePath) {
    if (mode == Mode::kPack) {
        std::printf("The file '%s' cannot be created or opened for writing.\n",
                    archivePath.c_str());
    } else {
        std::printf("The file '%s' does not exist, or cannot be opened for reading.\n",
                    archivePath.c_str());
    }
}

// Steps from opening the archive to the result line.
void RunJob(const Options& options) {
    // In pack mode this open already empties an existing archive, before the data files are
    // listed.
    std::FILE* archive =
        std::fopen(options.archivePath.c_str(), options.mode == Mode::kPack ? "wb" : "rb");
    if (archive == nullptr) {
        PrintOpenFailure(options.mode, options.archivePath);
        std::printf("Failure.\n");
        return;
    }
    TheZLibEngine = new (std::nothrow) TZLibEngine();
    if (TheZLibEngine == nullptr) {
        std::printf("Zlib engine creation failed.");
        std::fclose(archive);
        return;
    }
    int result = options.mode == Mode::kPack ? PackOpenArchive(archive, options.archivePath)
                                             : UnpackArchive(archive);
    // A pack whose buffered bytes cannot be written out on close is incomplete.
    if (std::fclose(archive) != 0 && options.mode == Mode::kPack) {
        result = -1;
    }
    // Must come after the close, which can still turn the result into -1; Windows also refuses to
    // remove a file that is open here.
    if (options.mode == Mode::kPack && result == -1) {
        RemoveBrokenArchive(options.archivePath);
    }
    delete TheZLibEngine;
    TheZLibEngine = nullptr;
    // Zero is a success: unpacking an archive that ends right after its header prints "Success, 0
    // files."
    if (result == -1) {
        std::printf("Failure.\n");
    } else {
        std::printf("Success, %d files.\n", result);
    }
}

}  // namespace

int PackOpenArchive(std::FILE* archive, const std::string& archivePath) {
    std::uint8_t header[kArchiveHeaderSize];
    EncodeArchiveHeader(header);
    // A successful return may only mean that stdio has buffered the header, so a full disk can
    // first show up at a later write or at the close.
    if (std::fwrite(header, sizeof(header), 1, archive) != 1) {
        PrintOpenFailure(Mode::kPack, archivePath);
        return -1;
    }
    return PackArchive(archive);
}

int RunTarnbox(int argc, char** argv) {
    const std::string programName = ProgramName(argc > 0 ? argv[0] : nullptr);
    std::printf("%s - Runeveil 2 CFF (un)packer, v1.0, 09-Nov-2008.\n", programName.c_str());
    // argc also counts the program name: "tool p a.cff" has an argc of 3, and 3 - 1 matches.
    // Passing this check is what makes argv[1] and argv[2] usable below.
    if (argc - 1 != kArgumentCount) {
        PrintUsage(programName);
        return 0;
    }
    Options options;
    if (!ParseCommand(argv[1], options.mode)) {
        std::printf("Unknown command.\n");
        return 0;
    }
    options.archivePath = argv[2];
    RunJob(options);
    return 0;
}
