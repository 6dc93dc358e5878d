#include "FolderListing.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
#endif

namespace {

constexpr char kDataSuffix[] = ".dat";

bool EndsWithDataSuffix(const std::string& name) {
    const std::size_t n = sizeof(kDataSuffix) - 1;
    if (name.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kDataSuffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

#ifdef _WIN32

// The system's own "*.dat" match and attributes: hidden and system files and
// folders are left out. The match also takes a name whose short alias ends in
// ".DAT", such as "a.data"; its chunk file name could be that of a real data
// file, so only long names ending in ".dat" count.
std::vector<std::string> ListDataFiles() {
    constexpr DWORD kSkipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA("*.dat", &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & kSkipped) == 0 && EndsWithDataSuffix(found.cFileName)) {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

#else

namespace {

// Hidden entries are left out, as a hidden file is on the original platform.
bool IsHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

}  // namespace

std::vector<std::string> ListDataFiles() {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::current_path(error), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsHidden(name) || !EndsWithDataSuffix(name)) {
            continue;
        }
        std::error_code typeError;
        if (fs::is_regular_file(it->path(), typeError)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif

long long FileLength(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    long long length = -1;
    // The 64-bit calls on Windows, where long has 32 bits: sizes up to 4 GiB fit
    // the chunk header.
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) == 0) {
        length = _ftelli64(file);
    }
#else
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
#endif
    std::fclose(file);
    return length;
}
