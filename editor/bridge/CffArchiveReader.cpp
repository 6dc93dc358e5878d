/*
 * Walks an archive front to back with the device's own position as the only cursor. The archive
 * header check leaves it at the first chunk, NextChunk moves it past a chunk header, and
 * InflateChunk past the packed bytes behind it. Callers alternate the last two, or seek over
 * PackedSize bytes to skip a chunk. A failed inflate leaves the position wherever reading stopped,
 * so a second attempt must seek back first.
 */
#include "CffArchiveReader.h"

#include <QIODevice>

#include <zlib.h>

#include <array>

namespace {

constexpr qsizetype kArchiveHeaderSize = 20;
constexpr qsizetype kMagicOffset = 0;
constexpr qsizetype kVersionOffset = 4;
constexpr uint32_t kArchiveMagic = 0xDD72DD12u;
constexpr uint32_t kArchiveVersion = 3;

constexpr qsizetype kChunkHeaderSize = 16;
constexpr qsizetype kNumberBOffset = 0;
constexpr qsizetype kNumberCOffset = 4;
// NumberC fills just bytes 4 and 5, so this four-byte field starts unaligned at 6; an ordinary
// padded struct laid over the bytes would misread it.
constexpr qsizetype kPackedSizeOffset = 6;
constexpr qsizetype kNumberDOffset = 10;
constexpr qsizetype kUnpackedSizeOffset = 12;

constexpr qsizetype kBufferSize = 64 * 1024;
constexpr int kWindowBits = 15;

// The one place where the archive's byte order is decoded.
uint32_t ReadLe(const unsigned char* bytes, qsizetype offset, int width) {
    uint32_t value = 0;
    // Goes from the highest byte down: the bytes 12 DD 72 DD give 0xDD72DD12 on any host.
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes[offset + i];
    }
    return value;
}

bool ReadExactly(QIODevice& device, unsigned char* buffer, qsizetype size) {
    return device.read(reinterpret_cast<char*>(buffer), size) == size;
}

class Inflater {
  public:
    Inflater() { ok_ = inflateInit2(&stream_, kWindowBits) == Z_OK; }
    ~Inflater() { inflateEnd(&stream_); }
    // zlib's state points back to its z_stream, and a copy would end the same stream twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& stream() { return stream_; }

  private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

bool CffArchiveReader::ReadArchiveHeader() {
    std::array<unsigned char, kArchiveHeaderSize> bytes{};
    if (!archive_.seek(0) || !ReadExactly(archive_, bytes.data(), kArchiveHeaderSize)) {
        return false;
    }
    return ReadLe(bytes.data(), kMagicOffset, 4) == kArchiveMagic &&
           ReadLe(bytes.data(), kVersionOffset, 4) == kArchiveVersion;
}

CffArchiveReader::Next CffArchiveReader::NextChunk(CffChunkHeader& header) {
    const qint64 left = archive_.size() - archive_.pos();
    if (left == 0) {
        return Next::End;
    }
    std::array<unsigned char, kChunkHeaderSize> bytes{};
    if (left < kChunkHeaderSize || !ReadExactly(archive_, bytes.data(), kChunkHeaderSize)) {
        return Next::Broken;
    }
    // Filled before the size test, so a chunk reaching past the end still hands over its numbers
    // with Broken, while a cut header leaves `header` untouched. UnpackedDataFileNames relies on
    // this.
    header.NumberB = ReadLe(bytes.data(), kNumberBOffset, 4);
    header.NumberC = static_cast<uint16_t>(ReadLe(bytes.data(), kNumberCOffset, 2));
    header.PackedSize = ReadLe(bytes.data(), kPackedSizeOffset, 4);
    header.NumberD = static_cast<uint16_t>(ReadLe(bytes.data(), kNumberDOffset, 2));
    header.UnpackedSize = ReadLe(bytes.data(), kUnpackedSizeOffset, 4);
    const bool fits =
        header.PackedSize > 0 && qint64{header.PackedSize} <= archive_.size() - archive_.pos();
    return fits ? Next::Chunk : Next::Broken;
}

bool CffArchiveReader::InflateChunk(const CffChunkHeader& header, const Sink& sink) {
    Inflater inflater;
    if (!inflater.ok()) {
        return false;
    }
    z_stream& z = inflater.stream();
    std::array<unsigned char, kBufferSize> in{};
    std::array<unsigned char, kBufferSize> out{};
    qint64 packedLeft = header.PackedSize;
    for (;;) {
        // Refills only once the input is drained, since a new piece overwrites the buffer. A
        // PackedSize of 150000 is read as 65536, 65536 and 18928 bytes.
        if (z.avail_in == 0 && packedLeft > 0) {
            const auto piece = static_cast<qsizetype>(qMin<qint64>(packedLeft, kBufferSize));
            if (!ReadExactly(archive_, in.data(), piece)) {
                return false;
            }
            packedLeft -= piece;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(piece);
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(kBufferSize);
        const int status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR here means all packed bytes were given and more are needed.
        if (status != Z_OK && status != Z_STREAM_END) {
            return false;
        }
        const auto produced = static_cast<qsizetype>(kBufferSize - z.avail_out);
        // UnpackedSize is not consulted here; comparing the total length is left to the caller, as
        // ChunkEquals does.
        if (produced > 0 && !sink(reinterpret_cast<const char*>(out.data()), produced)) {
            return false;
        }
        // Tested after the sink call because the last output can arrive together with
        // Z_STREAM_END.
        if (status == Z_STREAM_END) {
            break;
        }
        // Everything given, nothing held back for output, and still no end.
        if (z.avail_in == 0 && packedLeft == 0 && z.avail_out != 0) {
            return false;
        }
    }
    // One stream fills the chunk exactly: nothing may follow it.
    return z.avail_in == 0 && packedLeft == 0;
}
