#pragma once

#include <cstdint>
#include <string>

// The numbers that a chunk carries in its file name "%04d-%d_%d_%d.zlib".
struct ChunkName {
    std::int32_t Sequence = 0;
    std::uint32_t NumberB = 0;
    std::uint16_t NumberC = 0;
    std::uint16_t NumberD = 0;
};

inline constexpr char kChunkExtension[] = ".zlib";
inline constexpr char kDataExtension[] = ".dat";

// The chunk file name of a chunk, for example "0005-1234_2_0.zlib".
std::string FormatChunkFileName(const ChunkName& name);
// Reads a name back with the rules of scanf's "%4d-%d_%d_%d": true when all
// four numbers convert; whatever follows the fourth number is ignored.
bool ParseChunkFileName(const std::string& fileName, ChunkName& name);
// Replaces the part from the last "." on, or appends when there is no ".".
std::string ReplaceExtension(const std::string& fileName, const std::string& extension);
