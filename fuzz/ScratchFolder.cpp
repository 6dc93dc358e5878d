/*
 * Keeps one temporary folder per process, its path held in a static that entering sets and
 * emptying reads. EnterScratchFolder must run first: it makes that folder current, and
 * WriteScratchFile opens its name relative to the current folder.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzzsupport {

namespace {
fs::path& Folder() {
    static fs::path folder;
    return folder;
}
}  // namespace

void EnterScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lwfuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    // This first call constructs the static path before the exit handler is registered, so the
    // handler runs before the path is destroyed. mkdtemp has already replaced the X's in
    // `pattern`.
    Folder() = pattern;
    std::error_code error;
    fs::current_path(Folder(), error);
    if (error || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    // The folder goes when the process ends normally; a crash leaves it for
    // inspection.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
}

void EmptyScratchFolder() {
    std::error_code error;
    for (fs::directory_iterator it(Folder(), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

void WriteScratchFile(const std::string& name, const unsigned char* data, unsigned long size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    // An empty input skips fwrite and leaves a zero-byte file; fclose is checked because buffered
    // bytes may fail only there.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::abort();
    }
}

}  // namespace fuzzsupport
