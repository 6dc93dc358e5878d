/*
 * Generates a demo archive of made-up text tables, with the same content on each run, as nothing
 * in it depends on chance or time. Each table is first built as raw bytes in one of five layouts,
 * then compressed with zlib and appended behind a small record header. WriteDemoArchive joins the
 * steps: it makes the tables, packs them and writes the result to disk. An empty byte vector is
 * the signal for a failed compression on the way. All numbers and text units go through one
 * little-endian writer, so the output does not depend on the machine's byte order.
 */
#include "DemoArchive.h"

#include "DemoTexts.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>

namespace lwdemo {
namespace {

constexpr uint32_t kArchiveMagic = 0xDD72DD12;
constexpr uint32_t kArchiveVersion = 3;
// With the two 4-byte values before them, these zero bytes make a header of 20 bytes.
constexpr std::size_t kArchiveReservedBytes = 12;
constexpr int kCompressionLevel = 6;
// TaggedRun files open with this leading value and first tag.
constexpr uint32_t kTaggedRunLead = 0x136;
constexpr uint16_t kTaggedRunFirstTag = 0x142;
constexpr int kEntriesPerTable = 9;
constexpr uint32_t kFirstNumberB = 1000;
// Key bytes that the layout detection reads at file bytes 8 to 10.
constexpr uint8_t kSixByteMarker = 0x03;
// Both markers land at file byte 8: the leading value takes bytes 0 to 3, and the marker is the
// fifth byte of the first key.
constexpr uint8_t kSevenByteMarker = 0x02;

// The one little-endian writer of the generator.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    // Lowest byte first, so 0x142 in 2 bytes gives 42 01. Bits above the given width are dropped
    // without notice, so the caller must choose a width that holds the value.
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutUnits(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text) {
        PutLE(out, unit, 2);
    }
}

void PutCountedText(std::vector<uint8_t>& out, const std::u16string& text) {
    // The count is in UTF-16 units, so the text takes twice that many bytes.
    PutLE(out, text.size(), 4);
    PutUnits(out, text);
}

// One entry's key, by layout. Every key word stays below 0x10000 and no low
// byte is 1, 2 or 3, so no table is taken for another layout.
void PutEntry(std::vector<uint8_t>& out, Layout layout, int table, int entry,
              const std::u16string& text) {
    // With nine entries, the ids run from 0x40 to 0x48, well away from the low byte values that
    // the layouts use as markers.
    const uint8_t id = static_cast<uint8_t>(0x40 + entry);
    switch (layout) {
        case Layout::WordKeyed:
            // Table 5, entry 2 gives 0x4542 here and 0x5042 in the second word.
            PutLE(out, 0x4000u | (table << 8) | id, 4);
            PutLE(out, 0x5000u | id, 4);
            PutCountedText(out, text);
            return;
        case Layout::NameKeyed: {
            // The key is readable text of varying length, so its byte count goes in front of it.
            // Table 1, entry 0 gives actor_1_0 with the length 9.
            const std::string name = "actor_" + std::to_string(table) + "_" + std::to_string(entry);
            PutLE(out, 1, 1);
            PutLE(out, name.size(), 4);
            out.insert(out.end(), name.begin(), name.end());
            PutCountedText(out, text);
            return;
        }
        case Layout::SixByteKey:
            out.insert(out.end(),
                       {id, static_cast<uint8_t>(table), 0x10, 0x00, kSixByteMarker, 0x00});
            PutCountedText(out, text);
            return;
        case Layout::SevenByteKey:
            out.insert(out.end(),
                       {id, static_cast<uint8_t>(table), 0x20, 0x00, kSevenByteMarker, 0x00, 0x00});
            PutCountedText(out, text);
            return;
        // The tag grows with the entry, from 0x142 to 0x14A. Unlike the other layouts, this one
        // writes no length before the text, so the units run straight on to the next tag or the
        // end of the file.
        case Layout::TaggedRun:
            PutLE(out, kTaggedRunFirstTag + entry, 2);
            out.insert(out.end(), {0x00, 0x00, id, static_cast<uint8_t>(table), 0, 0, 0, 0});
            PutUnits(out, text);
            return;
    }
}

bool TakesJapanese(Layout layout) {
    return layout != Layout::TaggedRun;
}

// Every other line Japanese where the layout can hold it, so each table shows both.
std::vector<std::u16string> TextsFor(int table, Layout layout) {
    const std::vector<std::u16string>& latin = LatinLines();
    const std::vector<std::u16string>& japanese = JapaneseLines();
    std::vector<std::u16string> texts;
    for (int entry = 0; entry < kEntriesPerTable; ++entry) {
        // Steps through the lists so that neighbouring entries and tables start at different
        // lines, and wraps at the end. Table 2, entry 3 gives 19, taken modulo the size of the
        // list. Both lists must hold at least one line, as the modulo would otherwise divide by
        // zero.
        const std::size_t pick = static_cast<std::size_t>(table * 5 + entry * 3);
        // The odd entries 1, 3, 5 and 7 are Japanese, which leaves five Latin ones. A TaggedRun
        // table is Latin throughout.
        if (TakesJapanese(layout) && entry % 2 == 1) {
            texts.push_back(japanese[pick % japanese.size()]);
        } else {
            texts.push_back(latin[pick % latin.size()]);
        }
    }
    return texts;
}

std::string DataFileName(int sequence, uint32_t b, uint16_t c, uint16_t d) {
    char name[64];
    // Only the first number is padded. Index 12 gives 0012-1444_2_1.dat.
    std::snprintf(name, sizeof name, "%04d-%u_%u_%u.dat", sequence, b, c, d);
    return name;
}

DemoTable MakeTable(int index, Layout layout) {
    DemoTable table{};
    table.layout = layout;
    // The step of 37 gives each index its own number, so tables stay distinct even where C and D,
    // the last two decimal digits of the index, repeat after 100 tables.
    table.numberB = kFirstNumberB + static_cast<uint32_t>(index) * 37;
    table.numberC = static_cast<uint16_t>(index % 10);
    table.numberD = static_cast<uint16_t>((index / 10) % 10);
    table.fileName = DataFileName(index, table.numberB, table.numberC, table.numberD);
    table.texts = TextsFor(index, layout);
    // The other four layouts start with the number of entries, so the texts must be filled in
    // before this line. TaggedRun has a fixed leading value instead.
    PutLE(table.bytes, layout == Layout::TaggedRun ? kTaggedRunLead : table.texts.size(), 4);
    for (std::size_t entry = 0; entry < table.texts.size(); ++entry) {
        PutEntry(table.bytes, layout, index, static_cast<int>(entry), table.texts[entry]);
    }
    return table;
}

bool Deflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // compressBound gives the worst case, which lets compress2 succeed in one call. It then sets
    // size to the bytes really used, and the second resize cuts the buffer down to them.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), kCompressionLevel) !=
        Z_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace

std::vector<DemoTable> MakeDemoTables() {
    static const Layout kLayouts[] = {Layout::WordKeyed, Layout::NameKeyed, Layout::SixByteKey,
                                      Layout::SevenByteKey, Layout::TaggedRun};
    std::vector<DemoTable> tables;
    for (int index = 0; index < kDemoTableCount; ++index) {
        // The layouts take turns by index: 0 is WordKeyed, 4 is TaggedRun and 5 starts again.
        tables.push_back(MakeTable(index, kLayouts[index % 5]));
    }
    return tables;
}

std::vector<uint8_t> MakeDemoArchive(const std::vector<DemoTable>& tables, std::size_t padTo) {
    std::vector<uint8_t> out;
    PutLE(out, kArchiveMagic, 4);
    PutLE(out, kArchiveVersion, 4);
    out.insert(out.end(), kArchiveReservedBytes, 0);
    for (const DemoTable& table : tables) {
        std::vector<uint8_t> packed;
        if (!Deflate(table.bytes, packed)) {
            // One failed table gives up the whole archive. A finished archive has at least its
            // 20-byte header, so an empty result can only mean failure.
            return {};
        }
        // Each record header is 16 bytes. The two sizes are not side by side: the compressed one
        // comes before number D and the raw one after it, and a reader needs the first to find the
        // next record.
        PutLE(out, table.numberB, 4);
        PutLE(out, table.numberC, 2);
        PutLE(out, packed.size(), 4);
        PutLE(out, table.numberD, 2);
        PutLE(out, table.bytes.size(), 4);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // padTo is a minimum size. A larger archive is never cut, and the zeros come after the last
    // record.
    if (out.size() < padTo) {
        out.resize(padTo, 0);
    }
    return out;
}

bool WriteDemoArchive(const std::string& path, std::size_t padTo) {
    const std::vector<uint8_t> bytes = MakeDemoArchive(MakeDemoTables(), padTo);
    // Tested before the file is opened, since opening truncates it. A failed build thus leaves an
    // existing file as it was.
    if (bytes.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both.
    return static_cast<bool>(file);
}

}  // namespace lwdemo
