// The file-to-file engine, linked directly: exact level-6 streams, results and
// status texts, progress, abort, and failures that must leave nothing open.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Zlibengine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class RecordingEngine : public TZLibEngine {
  public:
    std::vector<int> progress;
    std::vector<std::string> messages;
    int abortAtProgressCall = -1;

  protected:
    void OnProgress(int percent) override {
        progress.push_back(percent);
        if (static_cast<int>(progress.size()) == abortAtProgressCall) {
            Aborted = 1;
        }
    }
    void OnMessage(std::string text) override { messages.push_back(std::move(text)); }
};

// Refuses the first state block zlib asks for, as a heap that is full would.
class StarvedEngine : public RecordingEngine {
  public:
    int refusedBlocks = 0;

  protected:
    void* AllocateBlock(std::size_t bytes) override {
        if (refusedBlocks == 0) {
            ++refusedBlocks;
            return nullptr;
        }
        return RecordingEngine::AllocateBlock(bytes);
    }
};

class EngineTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarnbox-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

Bytes Level6(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

// zlib's deflate with every setting spelled out: level 6, window bits 15, the
// given memory level and the default strategy.
Bytes Deflate6(const Bytes& data, int memoryLevel) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : Bytes{};
}

Bytes Sample(std::size_t size, bool compressible) {
    Bytes out(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        out[i] = compressible ? static_cast<std::uint8_t>("abcab "[(state >> 20) % 6])
                              : static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

std::size_t OpenDescriptorCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(EngineTest, EmptySourceGivesTheEmptyStream) {
    Write("in", {});
    RecordingEngine engine;
    EXPECT_EQ(engine.CompressFile(Path("in").c_str(), Path("out").c_str(), 6), 0);
    EXPECT_EQ(Read("out"), (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(engine.progress, std::vector<int>{100});
    EXPECT_EQ(engine.messages, std::vector<std::string>{"Success."});
}

// Sizes around the 4096-byte block, and many blocks; one engine serves all.
TEST_F(EngineTest, CompressesExactlyLikeLevel6AndRoundTrips) {
    RecordingEngine engine;
    for (std::size_t size : {1u, 100u, 4095u, 4096u, 4097u, 8192u, 100000u, 1500000u}) {
        for (bool compressible : {true, false}) {
            SCOPED_TRACE(std::to_string(size) + (compressible ? " text" : " noise"));
            const Bytes data = Sample(size, compressible);
            Write("in", data);
            ASSERT_EQ(engine.CompressFile(Path("in").c_str(), Path("packed").c_str(), 6), 0);
            EXPECT_EQ(Read("packed"), Level6(data));
            ASSERT_EQ(engine.DecompressFile(Path("packed").c_str(), Path("back").c_str()), 0);
            EXPECT_EQ(Read("back"), data);
        }
    }
}

// 30000 bytes of noise fill the symbol buffer of memory level 7 three times,
// that of level 8 once and that of level 9 never, so each level ends its
// blocks elsewhere: the stream pins the memory level with a small input.
TEST_F(EngineTest, CompressesWithMemoryLevelEight) {
    const Bytes data = Sample(30000, false);
    const Bytes expected = Deflate6(data, 8);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(Deflate6(data, 7), expected);
    ASSERT_NE(Deflate6(data, 9), expected);
    Write("in", data);
    RecordingEngine engine;
    ASSERT_EQ(engine.CompressFile(Path("in").c_str(), Path("packed").c_str(), 6), 0);
    EXPECT_EQ(Read("packed"), expected);
}

TEST_F(EngineTest, ProgressIsTruncatedTowardZero) {
    Write("in", Sample(10000, true));
    RecordingEngine engine;
    ASSERT_EQ(engine.CompressFile(Path("in").c_str(), Path("out").c_str(), 6), 0);
    EXPECT_EQ(engine.progress, (std::vector<int>{40, 81, 100, 100}));
}

TEST_F(EngineTest, BytesAfterTheStreamAreIgnored) {
    const Bytes data = Sample(5000, true);
    Bytes packed = Level6(data);
    packed.insert(packed.end(), {1, 2, 3, 4, 5});
    Write("packed", packed);
    RecordingEngine engine;
    EXPECT_EQ(engine.DecompressFile(Path("packed").c_str(), Path("back").c_str()), 0);
    EXPECT_EQ(Read("back"), data);
}

struct DamageCase {
    const char* label;
    Bytes source;
    int result;
    std::size_t inflatedAtLeast;  // bytes of the data that must come out first
};

TEST_F(EngineTest, DamagedStreamsReturnTheZlibCode) {
    const Bytes data = Sample(300000, true);
    const Bytes good = Level6(data);
    Bytes badHeader = good;
    badHeader[0] = 0x79;
    Bytes badChecksum = good;
    badChecksum.back() ^= 0xFF;
    const std::vector<DamageCase> cases{
        {"no zlib header", {'h', 'e', 'l', 'l', 'o'}, Z_DATA_ERROR, 0},
        {"wrong method byte", badHeader, Z_DATA_ERROR, 0},
        {"wrong checksum", badChecksum, Z_DATA_ERROR, 0},
        // More than one output block of the data inflated before the cut stays.
        {"cut in half", Bytes(good.begin(), good.begin() + good.size() / 2), Z_BUF_ERROR,
         TZLibEngine::kBufferSize + 1},
        {"trailer missing", Bytes(good.begin(), good.end() - 4), Z_BUF_ERROR, data.size()},
        {"empty file", {}, Z_BUF_ERROR, 0},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        Write("packed", c.source);
        RecordingEngine engine;
        EXPECT_EQ(engine.DecompressFile(Path("packed").c_str(), Path("back").c_str()), c.result);
        EXPECT_EQ(engine.messages, std::vector<std::string>{"ZLib error."});
        // Whatever came out before the damage is a prefix of the data.
        const Bytes back = Read("back");
        ASSERT_LE(back.size(), data.size());
        EXPECT_GE(back.size(), c.inflatedAtLeast);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
    }
}

// zlib cannot set up its stream: decompression says so first; both then end in
// zlib's stream error with an empty destination, and the same engine works
// at the next operation.
TEST_F(EngineTest, FailedSetUpEndsInTheStreamError) {
    const Bytes data = Sample(5000, true);
    Write("plain", data);
    Write("packed", Level6(data));
    struct SetUpCase {
        const char* label;
        bool compress;
        std::vector<std::string> messages;
    };
    const std::vector<SetUpCase> cases{
        {"compress", true, {"ZLib error."}},
        {"decompress", false, {"ZLib initialization error.", "ZLib error."}},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.label);
        StarvedEngine engine;
        const auto run = [&] {
            return c.compress ? engine.CompressFile(Path("plain").c_str(), Path("out").c_str(), 6)
                              : engine.DecompressFile(Path("packed").c_str(), Path("out").c_str());
        };
        EXPECT_EQ(run(), Z_STREAM_ERROR);
        EXPECT_EQ(engine.refusedBlocks, 1);
        EXPECT_EQ(engine.messages, c.messages);
        EXPECT_TRUE(fs::exists(dir_ / "out"));
        EXPECT_EQ(Read("out"), Bytes{});
        engine.messages.clear();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(engine.messages, std::vector<std::string>{"Success."});
        EXPECT_EQ(Read("out"), c.compress ? Level6(data) : data);
    }
}

TEST_F(EngineTest, AbortStopsBeforeTheNextBlock) {
    Write("in", Sample(50000, false));
    RecordingEngine engine;
    engine.abortAtProgressCall = 2;
    EXPECT_EQ(engine.CompressFile(Path("in").c_str(), Path("out").c_str(), 6),
              TZLibEngine::kUserAbort);
    EXPECT_EQ(engine.messages, std::vector<std::string>{"User abort."});
    // The flag is cleared by the next operation.
    EXPECT_EQ(engine.CompressFile(Path("in").c_str(), Path("out").c_str(), 6), 0);
}

// Missing source, or a destination whose name is a folder or lies in a missing
// folder: non-zero, the destination untouched, no descriptor left open.
TEST_F(EngineTest, FilesThatCannotBeOpenedFailWithoutLeaks) {
    Write("in", Sample(1000, true));
    fs::create_directory(dir_ / "folder");
    struct OpenCase {
        const char* source;
        const char* destination;
    };
    const std::vector<OpenCase> cases{
        {"missing", "out1"}, {"in", "folder"}, {"in", "no/such/out"}, {"folder", "out2"}};
    RecordingEngine engine;
    const std::size_t before = OpenDescriptorCount();
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        EXPECT_EQ(engine.CompressFile(Path(c.source).c_str(), Path(c.destination).c_str(), 6),
                  TZLibEngine::kFileError);
        EXPECT_EQ(engine.DecompressFile(Path(c.source).c_str(), Path(c.destination).c_str()),
                  TZLibEngine::kFileError);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_FALSE(fs::exists(dir_ / "out1"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    // The engine still works afterwards.
    EXPECT_EQ(engine.CompressFile(Path("in").c_str(), Path("out").c_str(), 6), 0);
}

}  // namespace
