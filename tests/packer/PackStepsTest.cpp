// Pack steps run in this process, where a test can break what a whole run
// cannot reach: an archive stream that refuses the header, and chunk files that
// go away between their compression and the writing of the archive.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CffArchive.h"
#include "Driver.h"
#include "Zlibengine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Removes the named chunk files once the last of `compressions` has finished.
class ChunkRemovingEngine : public TZLibEngine {
  public:
    std::vector<std::string> doomed;
    int compressions = 0;

  protected:
    void OnMessage(std::string /*text*/) override {
        if (--compressions == 0) {
            for (const std::string& name : doomed) {
                std::remove(name.c_str());
            }
        }
    }
};

// Each test works in a fresh folder that is current while it runs, as the
// pack steps use the current folder.
class PackSteps : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarnbox-steps-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        saved_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        TheZLibEngine = nullptr;
        fs::current_path(saved_);
        fs::remove_all(dir_);
    }

    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static Bytes Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
    fs::path saved_;
};

Bytes Level6(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 6);
    out.resize(size);
    return out;
}

void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 16-byte chunk header and the chunk, written out byte by byte.
Bytes ChunkBytes(std::uint32_t b, std::uint16_t c, std::uint16_t d, const std::string& data) {
    const Bytes packed = Level6(data);
    Bytes out;
    PutLittleEndian(out, b, 4);
    PutLittleEndian(out, c, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(packed.size()), 4);
    PutLittleEndian(out, d, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::string AddingLines(const std::string& name, const std::string& data) {
    char ratio[64];
    std::snprintf(
        ratio, sizeof(ratio), "\tCompression ratio: %f\n",
        static_cast<double>(Level6(data).size()) / static_cast<double>(data.size()) * 100.0);
    return "Adding: " + name + "\n" + ratio;
}

// The lines that `step` prints.
template <typename Step>
std::string Printed(Step step) {
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
}

// A stream that takes no write stands for an archive whose header cannot be
// written: the pack open message, -1, and no data file is compressed. The same
// folder packs into a writable stream.
TEST_F(PackSteps, HeaderThatCannotBeWrittenGetsTheOpenMessage) {
    Write("0000-1_0_0.dat", "data");
    Write("refusing.cff", "");
    TZLibEngine engine;
    TheZLibEngine = &engine;
    std::FILE* refusing = std::fopen("refusing.cff", "rb");
    ASSERT_NE(refusing, nullptr);
    int result = 0;
    const std::string out = Printed([&] { result = PackOpenArchive(refusing, "saves/a b.cff"); });
    std::fclose(refusing);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(out, "The file 'saves/a b.cff' cannot be created or opened for writing.\n");
    EXPECT_FALSE(fs::exists("0000-1_0_0.zlib"));

    std::FILE* writable = std::fopen("writable.cff", "wb");
    ASSERT_NE(writable, nullptr);
    const std::string packed = Printed([&] { result = PackOpenArchive(writable, "writable.cff"); });
    std::fclose(writable);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(packed, AddingLines("0000-1_0_0.dat", "data"));
    Bytes archive{0x12, 0xDD, 0x72, 0xDD, 3, 0, 0, 0};
    archive.resize(20, 0);
    const Bytes chunk = ChunkBytes(1, 0, 0, "data");
    archive.insert(archive.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(Read("writable.cff"), archive);
}

// Chunk files that cannot be reopened for the archive are dropped after their
// "Adding" lines, without a line of their own, and are not counted; the
// others are appended in order. The engine removes chunk files only once the
// last compression is done, when the pack has measured them.
TEST_F(PackSteps, ChunkFileThatCannotBeReopenedIsDroppedAndNotCounted) {
    struct Table {
        const char* name;
        const char* data;
        std::uint32_t numberB;
    };
    const Table tables[] = {
        {"0000-1_0_0", "first", 1}, {"0001-2_0_0", "second", 2}, {"0002-3_0_0", "third", 3}};
    struct DropCase {
        const char* label;
        std::vector<int> doomed;  // indexes into tables
        int result;
    };
    const std::vector<DropCase> cases{
        {"first", {0}, 2},
        {"middle", {1}, 2},
        {"first and middle", {0, 1}, 1},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.label);
        ChunkRemovingEngine engine;
        std::string lines;
        Bytes appended;
        for (int i = 0; i < 3; ++i) {
            const Table& t = tables[i];
            Write(std::string(t.name) + ".dat", t.data);
            lines += AddingLines(std::string(t.name) + ".dat", t.data);
            if (std::find(c.doomed.begin(), c.doomed.end(), i) != c.doomed.end()) {
                engine.doomed.push_back(std::string(t.name) + ".zlib");
            } else {
                const Bytes chunk = ChunkBytes(t.numberB, 0, 0, t.data);
                appended.insert(appended.end(), chunk.begin(), chunk.end());
            }
        }
        engine.compressions = 3;
        TheZLibEngine = &engine;
        std::FILE* archive = std::fopen("out.cff", "wb");
        ASSERT_NE(archive, nullptr);
        int result = -2;
        const std::string out = Printed([&] { result = PackArchive(archive); });
        std::fclose(archive);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(out, lines);
        EXPECT_EQ(Read("out.cff"), appended);
    }
}

}  // namespace
