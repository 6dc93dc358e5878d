// Reading, writing, exporting and importing a generated data file of 1,000,000
// entries (about 60 MB), beside a plain read, write and memcpy of the same bytes.
#include "DataFile.h"
#include "Reporter.h"
#include "TextFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Generates a large data file in memory, writes it to a temporary folder and times the table and
// text file functions on it, with plain copies, reads and writes as the yardstick. main sets the
// folder pointer and the bytes before any benchmark runs, and all of them share both. Throughput
// is reported against the size of the data file in every case, so the rates can be compared
// directly.
constexpr int kEntries = 1000000;
constexpr int kTextUnits = 25;
const QString kName = QStringLiteral("0001-0002_3_4.dat");

// Points at a local of main, so PathOf works only after main has set it and while main is still
// running.
QTemporaryDir* gDir = nullptr;
QByteArray gBytes;

// Import and export take a reporter; this one agrees to whatever is reported and shows nothing, so
// no run waits for an answer.
class YesReporter : public Reporter {
  public:
    bool Report(const Message&) override { return true; }
};

// Appends the lowest byte first: 0x11 becomes 11 00 00 00.
void AppendU32(QByteArray& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A SixByteKey file: 6 key bytes, a length and 25 units of mixed text per entry.
QByteArray Generate() {
    const QString sample = QStringLiteral("第%1行のテキスト: Hello, world!!");
    QByteArray out;
    // Each entry takes 6 + 4 + 50 = 60 bytes, so with the first 4 bytes this is 60,000,004,
    // exactly what the loop fills.
    out.reserve(4 + kEntries * (6 + 4 + 2 * kTextUnits));
    AppendU32(out, 0x11);
    for (int i = 0; i < kEntries; ++i) {
        // The low three bytes of the index make each key unique, as 999,999 fits in 24 bits. Entry
        // 300 gets 2C 01 00 01 03 00.
        const char key[6] = {static_cast<char>(i),
                             static_cast<char>(i >> 8),
                             static_cast<char>(i >> 16),
                             0x01,
                             0x03,
                             0x00};
        out.append(key, sizeof key);
        // Padding the number to seven digits makes every text 30 units before the cut to 25, so
        // all entries are the same size. Entry 7 reads "第0000007行のテキスト: Hello, wo".
        const QString text = sample.arg(i, 7, 10, QChar(u'0')).left(kTextUnits);
        // The length counts UTF-16 units, not bytes: 25 stands before 50 bytes of text.
        AppendU32(out, static_cast<uint32_t>(text.size()));
        for (QChar c : text) {
            out.append(static_cast<char>(c.unicode() & 0xFF));
            out.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return out;
}

QString PathOf(const QString& name) {
    return gDir->filePath(name);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        // qFatal ends the program, so no benchmark runs on a data file that could not be written.
        qFatal("cannot write %s", qPrintable(path));
    }
}

void Processed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * gBytes.size());
}

void BM_Memcpy(benchmark::State& state) {
    QByteArray target(gBytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), gBytes.constData(), static_cast<size_t>(gBytes.size()));
        benchmark::DoNotOptimize(target.data());
    }
    Processed(state);
}

void BM_ReadFilePlain(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(PathOf(kName));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    Processed(state);
}

void BM_ReadTextTable(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(PathOf(kName));
        file.open(QIODevice::ReadOnly);
        // Held by pointer so that the table can be freed at a chosen point, while the timer is
        // paused.
        auto table = std::make_unique<TextTable>();
        if (ReadTextTable(nullptr, file, *table) != 1 || table->Count() != kEntries) {
            state.SkipWithError("read failed");
        }
        // Freeing the table is not part of reading it.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    Processed(state);
}

void BM_WriteFilePlain(benchmark::State& state) {
    for (auto _ : state) {
        WriteFile(PathOf("plain.out"), gBytes);
    }
    Processed(state);
}

void BM_WriteTextTable(benchmark::State& state) {
    // The table is read once before the loop, so only writing is timed.
    QFile in(PathOf(kName));
    in.open(QIODevice::ReadOnly);
    TextTable table;
    ReadTextTable(nullptr, in, table);
    for (auto _ : state) {
        QFile file(PathOf("table.out"));
        file.open(QIODevice::WriteOnly);
        if (WriteTextTable(file, table) != 1) {
            state.SkipWithError("write failed");
        }
    }
    Processed(state);
}

void BM_SaveTextTableFile(benchmark::State& state) {
    QFile in(PathOf(kName));
    in.open(QIODevice::ReadOnly);
    TextTable table;
    ReadTextTable(nullptr, in, table);
    for (auto _ : state) {
        // Saves under another name, so the data file that the other benchmarks read stays as it
        // was.
        if (!SaveTextTableFile(PathOf("saved.out"), table)) {
            state.SkipWithError("save failed");
        }
    }
    Processed(state);
}

// Export: read the data file, write its text file.
void BM_ExportAllTexts(benchmark::State& state) {
    YesReporter reporter;
    for (auto _ : state) {
        ExportAllTexts(&reporter, gDir->path(), {kName});
    }
    Processed(state);
}

// Import: read the text file and the data file, save the data file whole.
void BM_ImportAllTexts(benchmark::State& state) {
    YesReporter reporter;
    // Makes the text file that the import reads; without it the loop would depend on the export
    // benchmark having run before.
    ExportAllTexts(&reporter, gDir->path(), {kName});
    for (auto _ : state) {
        ImportAllTexts(&reporter, gDir->path(), {kName});
    }
    QFile file(PathOf(kName));
    file.open(QIODevice::ReadOnly);
    // The texts were exported from this same file, so importing them must give back identical
    // bytes. This also guards the other benchmarks, which read the same file.
    if (file.readAll() != gBytes) {
        state.SkipWithError("import changed the data file");
    }
    Processed(state);
}

}  // namespace

// Real time is used because waiting for the disk does not count as CPU time.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFilePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTextTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFilePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTextTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTextTableFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportAllTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportAllTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    gBytes = Generate();
    WriteFile(PathOf(kName), gBytes);
    std::printf("data file: %d entries, %.1f MB\n", kEntries, gBytes.size() / 1e6);
    // Initialize takes the benchmark library's own options out of argc and argv; it must come
    // before the run for them to have an effect.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
