/*
 * Converts the archive header and the chunk header between values and the byte layout stored in
 * the file. Packing uses the two encoders. Unpacking first tests the archive header, then decodes
 * one chunk header at a time. Both directions share the same offsets, so a changed offset affects
 * reading and writing together.
 */
#include <cstring>

#include "CffArchive.h"
#include "LittleEndian.h"

namespace {

constexpr std::size_t kMagicOffset = 0;
constexpr std::size_t kVersionOffset = 4;

// The chunk header's 4-byte fields at 6 and 12 are not aligned: the record is
// always handled as 16 packed bytes, field by field.
constexpr std::size_t kNumberBOffset = 0;
constexpr std::size_t kNumberCOffset = 4;
// NumberC takes two bytes from 4, so this field starts at 6; four bytes more give 10.
constexpr std::size_t kPackedSizeOffset = 6;
constexpr std::size_t kNumberDOffset = 10;
constexpr std::size_t kUnpackedSizeOffset = 12;

}  // namespace

void EncodeArchiveHeader(std::uint8_t (&bytes)[kArchiveHeaderSize]) {
    // Zeroes the bytes after the first eight, which no later write sets and the caller's array
    // leaves uninitialised.
    std::memset(bytes, 0, sizeof(bytes));
    le::WriteU32(bytes + kMagicOffset, kArchiveMagic);
    le::WriteU32(bytes + kVersionOffset, kArchiveVersion);
}

bool IsArchiveHeader(const std::uint8_t (&bytes)[kArchiveHeaderSize]) {
    return le::ReadU32(bytes + kMagicOffset) == kArchiveMagic &&
           le::ReadU32(bytes + kVersionOffset) == kArchiveVersion;
}

void EncodeChunkHeader(const ChunkHeader& header, std::uint8_t (&bytes)[kChunkHeaderSize]) {
    le::WriteU32(bytes + kNumberBOffset, header.NumberB);
    le::WriteU16(bytes + kNumberCOffset, header.NumberC);
    le::WriteU32(bytes + kPackedSizeOffset, header.PackedSize);
    le::WriteU16(bytes + kNumberDOffset, header.NumberD);
    le::WriteU32(bytes + kUnpackedSizeOffset, header.UnpackedSize);
}

ChunkHeader DecodeChunkHeader(const std::uint8_t (&bytes)[kChunkHeaderSize]) {
    ChunkHeader header;
    header.NumberB = le::ReadU32(bytes + kNumberBOffset);
    header.NumberC = le::ReadU16(bytes + kNumberCOffset);
    header.PackedSize = le::ReadU32(bytes + kPackedSizeOffset);
    header.NumberD = le::ReadU16(bytes + kNumberDOffset);
    header.UnpackedSize = le::ReadU32(bytes + kUnpackedSizeOffset);
    return header;
}
