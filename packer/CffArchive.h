#pragma once

#include <cstdint>
#include <cstdio>

class TZLibEngine;

// The run's engine; set by the driver, used by PackArchive and UnpackArchive.
extern TZLibEngine* TheZLibEngine;

inline constexpr std::uint32_t kArchiveMagic = 0xDD72DD12u;
inline constexpr std::uint32_t kArchiveVersion = 3;
inline constexpr std::size_t kArchiveHeaderSize = 20;
inline constexpr std::size_t kChunkHeaderSize = 16;
// Chunks are compressed at this zlib level.
inline constexpr int kChunkLevel = 6;

struct ChunkHeader {
    std::uint32_t NumberB = 0;
    std::uint16_t NumberC = 0;
    std::uint32_t PackedSize = 0;
    std::uint16_t NumberD = 0;
    std::uint32_t UnpackedSize = 0;
};

void EncodeArchiveHeader(std::uint8_t (&bytes)[kArchiveHeaderSize]);
// True for the magic and the version this packer reads.
bool IsArchiveHeader(const std::uint8_t (&bytes)[kArchiveHeaderSize]);
void EncodeChunkHeader(const ChunkHeader& header, std::uint8_t (&bytes)[kChunkHeaderSize]);
ChunkHeader DecodeChunkHeader(const std::uint8_t (&bytes)[kChunkHeaderSize]);

// Packs the data files of the current folder into `archive`, which already
// holds the archive header. Returns the number of chunks appended, or -1.
int PackArchive(std::FILE* archive);
// Unpacks `archive` into chunk files and data files in the current folder.
// Returns the number of chunks extracted, or -1.
int UnpackArchive(std::FILE* archive);
