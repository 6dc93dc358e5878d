#include "FolderListing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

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

long long FileLength(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    long long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    std::fclose(file);
    return length;
}
