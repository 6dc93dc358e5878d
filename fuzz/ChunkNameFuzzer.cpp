// The pack's reader of chunk file names. A name that parses must format to a
// name that parses to the same numbers, and ReplaceExtension must keep the
// part before the last dot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChunkName.h"
#include "Require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fileName(reinterpret_cast<const char*>(data), size);
    ChunkName name;
    if (ParseChunkFileName(fileName, name)) {
        const std::string formatted = FormatChunkFileName(name);
        ChunkName again;
        LW_REQUIRE(ParseChunkFileName(formatted, again));
        LW_REQUIRE(again.Sequence == name.Sequence && again.NumberB == name.NumberB &&
                   again.NumberC == name.NumberC && again.NumberD == name.NumberD);
    }
    const std::string replaced = ReplaceExtension(fileName, kDataExtension);
    const std::size_t dot = fileName.rfind('.');
    const std::size_t kept = dot == std::string::npos ? fileName.size() : dot;
    LW_REQUIRE(replaced.compare(0, kept, fileName, 0, kept) == 0);
    LW_REQUIRE(replaced.substr(kept) == kDataExtension);
    return 0;
}
