// Times TARNBOX packing and unpacking a generated archive of about 64 MB
// against plain in-memory zlib at level 6 on the same bytes, and prints the
// two ratios (whole process time / raw zlib time). Best of a few rounds.
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr int kChunkCount = 256;
constexpr std::size_t kChunkSize = 256 * 1024;  // 256 chunks x 256 KiB = 64 MiB
constexpr int kRounds = 3;

// UTF-16LE text: ASCII words, kana and line ends, as in a game's text tables.
Bytes MakeTextChunk(std::uint32_t seed) {
    static const std::u16string kWords[] = {
        u"the ",    u"sword ", u"of ",  u"frost ", u"gate ", u"ember ", u"\u30af\u30e9\u30a6\u30f3",
        u"\u3092 ", u"\u3002", u"\r\n", u"%d ",    u"Lv.",   u"oath ",  u"\u306e"};
    Bytes out;
    out.reserve(kChunkSize);
    std::uint32_t state = seed * 2654435761u + 17;
    while (out.size() < kChunkSize) {
        state = state * 1664525u + 1013904223u;
        for (char16_t unit : kWords[(state >> 16) % std::size(kWords)]) {
            out.push_back(static_cast<unsigned char>(unit & 0xFF));
            out.push_back(static_cast<unsigned char>(unit >> 8));
        }
    }
    out.resize(kChunkSize);
    return out;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double RunQuiet(const std::string& command) {
    const Clock::time_point start = Clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string packer = argc > 1 ? argv[1] : TARNBOX_DEFAULT_COMMAND;
    std::string pattern = (fs::temp_directory_path() / "tarnbox-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path root = pattern;
    fs::create_directories(root / "pack");
    fs::create_directories(root / "unpack");
    std::vector<Bytes> chunks;
    for (int i = 0; i < kChunkCount; ++i) {
        chunks.push_back(MakeTextChunk(static_cast<std::uint32_t>(i)));
        char name[64];
        std::snprintf(name, sizeof(name), "%04d-%d_0_0.dat", i, 1000 + i);
        std::ofstream(root / "pack" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(chunks.back().data()),
                   static_cast<std::streamsize>(chunks.back().size()));
    }

    double packBest = 1e9, unpackBest = 1e9, deflateBest = 1e9, inflateBest = 1e9;
    std::vector<Bytes> packed(chunks.size());
    for (int round = 0; round < kRounds; ++round) {
        packBest = std::min(packBest, RunQuiet("cd '" + (root / "pack").string() + "' && '" +
                                               packer + "' p ../bench.cff"));
        unpackBest = std::min(unpackBest, RunQuiet("cd '" + (root / "unpack").string() + "' && '" +
                                                   packer + "' u ../bench.cff"));
        Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            uLongf size = compressBound(kChunkSize);
            packed[i].resize(size);
            compress2(packed[i].data(), &size, chunks[i].data(), kChunkSize, 6);
            packed[i].resize(size);
        }
        deflateBest = std::min(deflateBest, Seconds(start));
        Bytes back(kChunkSize);
        start = Clock::now();
        for (const Bytes& p : packed) {
            uLongf size = kChunkSize;
            uncompress(back.data(), &size, p.data(), static_cast<uLong>(p.size()));
        }
        inflateBest = std::min(inflateBest, Seconds(start));
    }
    const double archiveMb = static_cast<double>(fs::file_size(root / "bench.cff")) / 1e6;
    std::printf("data: %d chunks, %.1f MB; archive %.1f MB; best of %d rounds\n", kChunkCount,
                kChunkCount * kChunkSize / 1e6, archiveMb, kRounds);
    std::printf("TARNBOX pack   %.3f s   raw deflate level 6 %.3f s   ratio %.2f\n", packBest,
                deflateBest, packBest / deflateBest);
    std::printf("TARNBOX unpack %.3f s   raw inflate         %.3f s   ratio %.2f\n", unpackBest,
                inflateBest, unpackBest / inflateBest);
    fs::remove_all(root);
    return 0;
}
