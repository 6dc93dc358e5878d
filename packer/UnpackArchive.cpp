#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CffArchive.h"
#include "ChunkName.h"
#include "ChunkRatio.h"
#include "Zlibengine.h"

namespace {

// A header may claim up to 4 GiB; the chunk is read in steps of this size, so
// memory grows only with bytes the archive really holds.
constexpr std::size_t kReadStep = 1u << 20;

bool ReadChunkData(std::FILE* archive, std::uint32_t packedSize, std::vector<std::uint8_t>& data) {
    try {
        while (data.size() < packedSize) {
            const std::size_t step = std::min<std::size_t>(kReadStep, packedSize - data.size());
            const std::size_t old = data.size();
            data.resize(old + step);
            if (std::fread(data.data() + old, 1, step, archive) != step) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Copies one chunk's bytes into its chunk file. A truncated archive or a failed
// write leaves the chunk file as far as it got (nothing is written before the
// whole chunk has been read).
bool ExtractChunkFile(std::FILE* archive, const ChunkHeader& header,
                      const std::string& chunkFileName) {
    std::FILE* chunkFile = std::fopen(chunkFileName.c_str(), "wb");
    if (chunkFile == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> data;
    if (!ReadChunkData(archive, header.PackedSize, data) ||
        std::fwrite(data.data(), 1, data.size(), chunkFile) != data.size()) {
        std::fclose(chunkFile);
        return false;
    }
    std::printf("Decompressing: %s\n", chunkFileName.c_str());
    return std::fclose(chunkFile) == 0;
}

}  // namespace

int UnpackArchive(std::FILE* archive) {
    if (TheZLibEngine == nullptr) {
        return -1;
    }
    std::uint8_t archiveHeader[kArchiveHeaderSize];
    if (std::fseek(archive, 0, SEEK_SET) != 0 ||
        std::fread(archiveHeader, 1, sizeof(archiveHeader), archive) != sizeof(archiveHeader) ||
        !IsArchiveHeader(archiveHeader)) {
        return -1;
    }
    for (int index = 0;; ++index) {
        std::uint8_t raw[kChunkHeaderSize] = {};
        if (std::fread(raw, 1, sizeof(raw), archive) != sizeof(raw)) {
            return index;
        }
        const ChunkHeader header = DecodeChunkHeader(raw);
        if (header.PackedSize == 0) {
            return index;
        }
        ChunkName name;
        name.Sequence = index;
        name.NumberB = header.NumberB;
        name.NumberC = header.NumberC;
        name.NumberD = header.NumberD;
        const std::string chunkFileName = FormatChunkFileName(name);
        if (!ExtractChunkFile(archive, header, chunkFileName)) {
            return -1;
        }
        // A damaged chunk still counts: its data file holds what was inflated.
        // A data file that could not be written completely fails the run, as a
        // chunk file does: reported as a success, it would pass for whole.
        const std::string dataFileName = ReplaceExtension(chunkFileName, kDataExtension);
        if (TheZLibEngine->DecompressFile(chunkFileName.c_str(), dataFileName.c_str()) ==
            TZLibEngine::kFileError) {
            return -1;
        }
        PrintCompressionRatio(header.PackedSize, header.UnpackedSize);
    }
}
