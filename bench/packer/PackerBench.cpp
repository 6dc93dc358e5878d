// Times TARNBOX packing and unpacking a generated archive of about 64 MB
// against plain in-memory zlib at level 6 on the same bytes, and prints the
// two ratios (whole process time / raw zlib time). Best of a few rounds.
#include <stdlib.h>
#include <sys/resource.h>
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

// Writes generated text files to a temporary folder, then in each round runs the packer command
// over them and does the same work in memory with zlib. Within a round the order matters:
// unpacking reads the archive that packing has just written, and inflating reads the buffers that
// deflating has just filled. The fastest figures over the rounds go into the printed ratios. The
// command's figures include starting a shell and the tool and its file access, which the zlib
// figures do not have.
constexpr int kChunkCount = 256;
constexpr std::size_t kChunkSize = 256 * 1024;  // 256 chunks x 256 KiB = 64 MiB
constexpr int kRounds = 5;

// UTF-16LE text: ASCII words, kana and line ends, as in a game's text tables.
Bytes MakeTextChunk(std::uint32_t seed) {
    static const std::u16string kWords[] = {
        u"the ",    u"sword ", u"of ",  u"frost ", u"gate ", u"ember ", u"\u30af\u30e9\u30a6\u30f3",
        u"\u3092 ", u"\u3002", u"\r\n", u"%d ",    u"Lv.",   u"oath ",  u"\u306e"};
    Bytes out;
    out.reserve(kChunkSize);
    // The seed alone decides the chunk, so every run packs the same bytes, while different seeds
    // keep the chunks from being copies of each other.
    std::uint32_t state = seed * 2654435761u + 17;
    while (out.size() < kChunkSize) {
        state = state * 1664525u + 1013904223u;
        // The upper half of the state picks the word, since the low bits of such a generator
        // repeat after short cycles. With seed 0 the state goes from 17 to 1042201148; shifted by
        // 16 that is 15902, and 15902 % 14 = 12 picks "oath ".
        for (char16_t unit : kWords[(state >> 16) % std::size(kWords)]) {
            out.push_back(static_cast<unsigned char>(unit & 0xFF));
            out.push_back(static_cast<unsigned char>(unit >> 8));
        }
    }
    // The last word may run up to 10 bytes past the end. The chunk size is even, so the cut never
    // splits a UTF-16 unit.
    out.resize(kChunkSize);
    return out;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Wall time and CPU time (user + system) of a piece of work. On a shared
// machine the CPU time is the steadier of the two.
struct Timing {
    // Starts far above any real time, so the first Keep always replaces it. Wall and CPU minimums
    // are kept apart and may come from different rounds.
    double wall = 1e9;
    double cpu = 1e9;
    void Keep(const Timing& t) {
        wall = std::min(wall, t.wall);
        cpu = std::min(cpu, t.cpu);
    }
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Timing RunQuiet(const std::string& command) {
    const Clock::time_point start = Clock::now();
    // The children's usage is a running total of children that have ended and been waited for.
    // std::system waits for the shell, so the difference belongs to this command.
    const double cpuStart = CpuSeconds(RUSAGE_CHILDREN);
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
    return Timing{Seconds(start), CpuSeconds(RUSAGE_CHILDREN) - cpuStart};
}

template <typename Work>
Timing TimeInProcess(Work work) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    work();
    return Timing{Seconds(start), CpuSeconds(RUSAGE_SELF) - cpuStart};
}

void PrintLine(const char* label, const Timing& tool, const char* rawLabel, const Timing& raw) {
    std::printf(
        "%-15s wall %.3f s, cpu %.3f s | %-20s wall %.3f s, cpu %.3f s | ratio wall %.2f, cpu "
        "%.2f\n",
        label, tool.wall, tool.cpu, rawLabel, raw.wall, raw.cpu, tool.wall / raw.wall,
        tool.cpu / raw.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    // The command changes directory before it starts the packer, so a path given as an argument
    // should be absolute.
    const std::string packer = argc > 1 ? argv[1] : TARNBOX_DEFAULT_COMMAND;
    std::string pattern = (fs::temp_directory_path() / "tarnbox-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so root can be taken from
    // pattern only afterwards.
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
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the packer reads it.
        std::ofstream(root / "pack" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(chunks.back().data()),
                   static_cast<std::streamsize>(chunks.back().size()));
    }

    Timing pack, unpack, deflateRaw, inflateRaw;
    std::vector<Bytes> packed(chunks.size());
    for (int round = 0; round < kRounds; ++round) {
        pack.Keep(
            RunQuiet("cd '" + (root / "pack").string() + "' && '" + packer + "' p ../bench.cff"));
        unpack.Keep(
            RunQuiet("cd '" + (root / "unpack").string() + "' && '" + packer + "' u ../bench.cff"));
        deflateRaw.Keep(TimeInProcess([&] {
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                // size goes in as the room available, the worst case for a chunk, and comes back
                // as the length written, to which the buffer is then cut.
                uLongf size = compressBound(kChunkSize);
                packed[i].resize(size);
                compress2(packed[i].data(), &size, chunks[i].data(), kChunkSize, 6);
                packed[i].resize(size);
            }
        }));
        Bytes back(kChunkSize);
        inflateRaw.Keep(TimeInProcess([&] {
            for (const Bytes& p : packed) {
                uLongf size = kChunkSize;
                uncompress(back.data(), &size, p.data(), static_cast<uLong>(p.size()));
            }
        }));
    }
    const double archiveMb = static_cast<double>(fs::file_size(root / "bench.cff")) / 1e6;
    std::printf("data: %d chunks, %.1f MB; archive %.1f MB; best of %d rounds\n", kChunkCount,
                kChunkCount * kChunkSize / 1e6, archiveMb, kRounds);
    PrintLine("TARNBOX pack", pack, "raw deflate level 6", deflateRaw);
    PrintLine("TARNBOX unpack", unpack, "raw inflate", inflateRaw);
    fs::remove_all(root);
    return 0;
}
