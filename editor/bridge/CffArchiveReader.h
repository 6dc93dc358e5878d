#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>

class QIODevice;

// One chunk's header as the archive stores it (16 packed bytes).
struct CffChunkHeader {
    uint32_t NumberB = 0;
    uint16_t NumberC = 0;
    uint32_t PackedSize = 0;
    uint16_t NumberD = 0;
    uint32_t UnpackedSize = 0;
};

// Reads a CFF archive back, chunk by chunk, to check what the packer wrote.
// Every field is read byte by byte, little-endian; every length is checked
// against what is left of the file before it is used, so a damaged or hostile
// archive gives a clean failure. Memory stays at two small buffers whatever
// sizes the headers claim.
class CffArchiveReader {
  public:
    enum class Next { Chunk, End, Broken };
    // Receives each piece of a chunk's inflated bytes; false stops the inflate.
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    explicit CffArchiveReader(QIODevice& archive) : archive_(archive) {}

    // The 20-byte archive header: magic 0xDD72DD12 and version 3.
    bool ReadArchiveHeader();
    // The next chunk's header. End exactly at the end of the file; Broken for
    // a cut header, a PackedSize of 0 or one that reaches past the file's end.
    Next NextChunk(CffChunkHeader& header);
    // Inflates the chunk whose header NextChunk just gave. False when the
    // packed bytes are no complete zlib stream, or bytes are left after it,
    // or the sink stopped it. Leaves the archive at the next chunk's header.
    bool InflateChunk(const CffChunkHeader& header, const Sink& sink);

  private:
    QIODevice& archive_;
};
