/*
 * Prints a chunk's packed size as a percentage of its unpacked size: 50 of 200 bytes gives
 * 25.000000.
 */
#include "ChunkRatio.h"

#include <cstdio>

void PrintCompressionRatio(std::uint32_t packedSize, std::uint32_t unpackedSize) {
    if (unpackedSize == 0) {
        std::printf("\tCompression ratio: n/a\n");
        return;
    }
    std::printf("\tCompression ratio: %f\n",
                static_cast<double>(packedSize) / static_cast<double>(unpackedSize) * 100.0);
}
