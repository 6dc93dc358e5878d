#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A demonstration archive of the editor's own making: 21 text tables over the
// five data file layouts, with Japanese and English texts, so that Load, the
// set-up, editing, Export, Import and Save can be tried without game files.
namespace lwdemo {

enum class Layout { WordKeyed, NameKeyed, SixByteKey, SevenByteKey, TaggedRun };

struct DemoTable {
    std::string fileName;  // the data file name an unpack gives the chunk
    Layout layout;
    uint32_t numberB;
    uint16_t numberC;
    uint16_t numberD;
    std::vector<std::u16string> texts;
    std::vector<uint8_t> bytes;  // the data file
};

inline constexpr int kDemoTableCount = 21;
// The size of an untouched Ashen Crown archive: a demonstration archive of this
// size passes the set-up's size check.
inline constexpr std::size_t kAshenCrownSize = 308522;

std::vector<DemoTable> MakeDemoTables();

// The archive bytes: header, one zlib chunk per table, then zero bytes up to
// `padTo` (a zero chunk header ends an archive, so the padding is never read).
// No padding when the chunks already reach `padTo`.
std::vector<uint8_t> MakeDemoArchive(const std::vector<DemoTable>& tables, std::size_t padTo);

// Writes MakeDemoArchive(MakeDemoTables(), padTo) to `path`; false on failure.
bool WriteDemoArchive(const std::string& path, std::size_t padTo);

}  // namespace lwdemo
