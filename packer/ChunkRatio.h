#pragma once

#include <cstdint>

// Prints "\tCompression ratio: %f\n" with PackedSize / UnpackedSize x 100.
// An empty data file has no ratio; it prints a fixed "n/a" instead.
void PrintCompressionRatio(std::uint32_t packedSize, std::uint32_t unpackedSize);
