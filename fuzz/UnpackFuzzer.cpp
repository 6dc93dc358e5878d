// The bytes as an archive, unpacked in a scratch folder as the packer does it:
// chunk files and data files are written, then removed before the next input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CffArchive.h"
#include "Require.h"
#include "ScratchFolder.h"
#include "Zlibengine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::WriteScratchFile("temp.bin", data, size);
    std::FILE* archive = std::fopen("temp.bin", "rb");
    if (archive == nullptr) {
        std::abort();
    }
    TZLibEngine engine;
    TheZLibEngine = &engine;
    const int result = UnpackArchive(archive);
    TheZLibEngine = nullptr;
    std::fclose(archive);
    // Every chunk takes at least its 16-byte header after the 20-byte archive
    // header, so the count is bounded by the input.
    LW_REQUIRE(result >= -1);
    LW_REQUIRE(result <= 0 || static_cast<std::size_t>(result) * kChunkHeaderSize <=
                                  size - std::min(size, kArchiveHeaderSize));
    fuzzsupport::EmptyScratchFolder();
    return 0;
}
