#include "ChunkName.h"

#include <cstdio>

namespace {

// The sequence is read with at most four characters, sign included, so a
// five-digit sequence fails at the "-" that should follow it.
constexpr std::size_t kSequenceWidth = 4;
constexpr std::size_t kUnlimitedWidth = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxNameLength = 64;

bool IsScanfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d" conversion: optional white space, an optional sign and at least one
// digit, within `width` characters after the white space. The value keeps its
// low 32 bits, so "-1" and "4294967295" both read as 0xFFFFFFFF.
bool ReadDecimal(const std::string& text, std::size_t& pos, std::size_t width,
                 std::uint32_t& value) {
    while (pos < text.size() && IsScanfSpace(text[pos])) {
        ++pos;
    }
    std::size_t used = 0;
    bool negative = false;
    if (pos < text.size() && used < width && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
        ++used;
    }
    std::uint32_t magnitude = 0;
    std::size_t digits = 0;
    while (pos < text.size() && used < width && text[pos] >= '0' && text[pos] <= '9') {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[pos] - '0');
        ++pos;
        ++used;
        ++digits;
    }
    value = negative ? 0u - magnitude : magnitude;
    return digits > 0;
}

bool ReadLiteral(const std::string& text, std::size_t& pos, char literal) {
    if (pos < text.size() && text[pos] == literal) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::string FormatChunkFileName(const ChunkName& name) {
    char buffer[kMaxNameLength];
    std::snprintf(buffer, sizeof(buffer), "%04d-%d_%d_%d%s", static_cast<int>(name.Sequence),
                  static_cast<int>(static_cast<std::int32_t>(name.NumberB)),
                  static_cast<int>(name.NumberC), static_cast<int>(name.NumberD), kChunkExtension);
    return buffer;
}

bool ParseChunkFileName(const std::string& fileName, ChunkName& name) {
    std::size_t pos = 0;
    std::uint32_t sequence = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    std::uint32_t d = 0;
    const bool parsed =
        ReadDecimal(fileName, pos, kSequenceWidth, sequence) && ReadLiteral(fileName, pos, '-') &&
        ReadDecimal(fileName, pos, kUnlimitedWidth, b) && ReadLiteral(fileName, pos, '_') &&
        ReadDecimal(fileName, pos, kUnlimitedWidth, c) && ReadLiteral(fileName, pos, '_') &&
        ReadDecimal(fileName, pos, kUnlimitedWidth, d);
    if (!parsed) {
        return false;
    }
    name.Sequence = static_cast<std::int32_t>(sequence);
    name.NumberB = b;
    name.NumberC = static_cast<std::uint16_t>(c & 0xFFFFu);
    name.NumberD = static_cast<std::uint16_t>(d & 0xFFFFu);
    return true;
}

std::string ReplaceExtension(const std::string& fileName, const std::string& extension) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return fileName + extension;
    }
    return fileName.substr(0, dot) + extension;
}
