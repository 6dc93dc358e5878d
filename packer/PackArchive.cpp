#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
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

enum class ChunkResult { kMade, kSkipped, kFailed };

// After a failed compression: true when the chunk file was there to be written
// (so the writing failed, as on a full disk), false when the data file could
// not be read or the chunk file not be created at all.
bool ChunkWriteFailed(const std::string& dataFileName, const std::string& chunkFileName) {
    std::error_code error;
    return FileLength(dataFileName) >= 0 && std::filesystem::exists(chunkFileName, error) &&
           !std::filesystem::is_directory(chunkFileName, error);
}

// Compresses one data file into its chunk file and measures both. Skipped when
// the name does not parse, the compression cannot start or a size does not
// fit; failed when the chunk file could not be written whole: left out, the
// archive would silently lack that chunk.
ChunkResult MakeChunk(const std::string& dataFileName, ChunkEntry& entry) {
    ChunkName name;
    if (!ParseChunkFileName(dataFileName, name)) {
        return ChunkResult::kSkipped;
    }
    entry.Sequence = name.Sequence;
    entry.DataFileName = dataFileName;
    entry.ChunkFileName = ReplaceExtension(dataFileName, kChunkExtension);
    if (TheZLibEngine->CompressFile(dataFileName.c_str(), entry.ChunkFileName.c_str(),
                                    kChunkLevel) != 0) {
        return ChunkWriteFailed(dataFileName, entry.ChunkFileName) ? ChunkResult::kFailed
                                                                   : ChunkResult::kSkipped;
    }
    const long long unpacked = FileLength(dataFileName);
    const long long packed = FileLength(entry.ChunkFileName);
    if (unpacked < 0 || packed < 0 || unpacked > kMaxChunkFileLength ||
        packed > kMaxChunkFileLength) {
        return ChunkResult::kSkipped;
    }
    entry.Header.NumberB = name.NumberB;
    entry.Header.NumberC = name.NumberC;
    entry.Header.NumberD = name.NumberD;
    entry.Header.UnpackedSize = static_cast<std::uint32_t>(unpacked);
    entry.Header.PackedSize = static_cast<std::uint32_t>(packed);
    return ChunkResult::kMade;
}

// False when a chunk file could not be written: the run fails.
bool CollectChunks(const std::vector<std::string>& dataFileNames,
                   std::vector<ChunkEntry>& entries) {
    for (const std::string& dataFileName : dataFileNames) {
        ChunkEntry entry;
        const ChunkResult result = MakeChunk(dataFileName, entry);
        if (result == ChunkResult::kFailed) {
            return false;
        }
        if (result == ChunkResult::kMade) {
            entries.push_back(std::move(entry));
        } else {
            std::printf("Incorrect file name in %s; this file was skipped!!!",
                        dataFileName.c_str());
        }
    }
    return true;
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
    std::vector<ChunkEntry> entries;
    if (!CollectChunks(dataFileNames, entries)) {
        return -1;
    }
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
