#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CffArchive.h"
#include "ChunkName.h"
#include "ChunkRatio.h"
#include "FolderListing.h"
#include "Zlibengine.h"

namespace {

// Sizes are 32-bit fields of the chunk header.
constexpr long long kMaxChunkFileLength = 0xFFFFFFFFLL;

struct ChunkEntry {
    std::int32_t Sequence = 0;
    std::string ChunkFileName;
    std::string DataFileName;
    ChunkHeader Header;
};

// Compresses one data file into its chunk file and measures both. False when
// the name does not parse, the compression fails or a size does not fit.
bool MakeChunk(const std::string& dataFileName, ChunkEntry& entry) {
    ChunkName name;
    if (!ParseChunkFileName(dataFileName, name)) {
        return false;
    }
    entry.Sequence = name.Sequence;
    entry.DataFileName = dataFileName;
    entry.ChunkFileName = ReplaceExtension(dataFileName, kChunkExtension);
    if (TheZLibEngine->CompressFile(dataFileName.c_str(), entry.ChunkFileName.c_str(),
                                    kChunkLevel) != 0) {
        return false;
    }
    const long long unpacked = FileLength(dataFileName);
    const long long packed = FileLength(entry.ChunkFileName);
    if (unpacked < 0 || packed < 0 || unpacked > kMaxChunkFileLength ||
        packed > kMaxChunkFileLength) {
        return false;
    }
    entry.Header.NumberB = name.NumberB;
    entry.Header.NumberC = name.NumberC;
    entry.Header.NumberD = name.NumberD;
    entry.Header.UnpackedSize = static_cast<std::uint32_t>(unpacked);
    entry.Header.PackedSize = static_cast<std::uint32_t>(packed);
    return true;
}

std::vector<ChunkEntry> CollectChunks(const std::vector<std::string>& dataFileNames) {
    std::vector<ChunkEntry> entries;
    for (const std::string& dataFileName : dataFileNames) {
        ChunkEntry entry;
        if (MakeChunk(dataFileName, entry)) {
            entries.push_back(std::move(entry));
        } else {
            std::printf("Incorrect file name in %s; this file was skipped!!!",
                        dataFileName.c_str());
        }
    }
    return entries;
}

enum class AppendResult { kAppended, kDropped, kFailed };

// A chunk file that cannot be buffered or reopened is dropped. A short read or
// a failed archive write fails the run: the archive would misstate a chunk.
AppendResult AppendChunk(std::FILE* archive, const ChunkEntry& entry) {
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(entry.Header.PackedSize);
    } catch (const std::bad_alloc&) {
        return AppendResult::kDropped;
    }
    std::printf("Adding: %s\n", entry.DataFileName.c_str());
    PrintCompressionRatio(entry.Header.PackedSize, entry.Header.UnpackedSize);
    std::FILE* chunkFile = std::fopen(entry.ChunkFileName.c_str(), "rb");
    if (chunkFile == nullptr) {
        return AppendResult::kDropped;
    }
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), chunkFile);
    std::fclose(chunkFile);
    if (read != buffer.size()) {
        return AppendResult::kFailed;
    }
    std::uint8_t header[kChunkHeaderSize];
    EncodeChunkHeader(entry.Header, header);
    if (std::fwrite(header, 1, sizeof(header), archive) != sizeof(header) ||
        std::fwrite(buffer.data(), 1, buffer.size(), archive) != buffer.size()) {
        return AppendResult::kFailed;
    }
    return AppendResult::kAppended;
}

}  // namespace

int PackArchive(std::FILE* archive) {
    if (TheZLibEngine == nullptr) {
        return -1;
    }
    const std::vector<std::string> dataFileNames = ListDataFiles();
    if (dataFileNames.empty()) {
        std::printf("No files to pack. At least one .dat file is required.\n");
        return -1;
    }
    std::vector<ChunkEntry> entries = CollectChunks(dataFileNames);
    // Stable, so chunks of equal sequence keep the listing's name order.
    std::stable_sort(entries.begin(), entries.end(), [](const ChunkEntry& a, const ChunkEntry& b) {
        return a.Sequence < b.Sequence;
    });
    if (entries.empty()) {
        return -1;
    }
    int count = 0;
    for (const ChunkEntry& entry : entries) {
        const AppendResult result = AppendChunk(archive, entry);
        if (result == AppendResult::kFailed) {
            return -1;
        }
        if (result == AppendResult::kAppended) {
            ++count;
        }
    }
    return count;
}
