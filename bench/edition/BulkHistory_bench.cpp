// Figures for the history of bulk operations. Goal: the snapshot of 100 data
// files of 15 KB (each with its state file) taken in under 100 ms.
#include "BulkHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 100;
constexpr int kFileBytes = 15 * 1024;

class HistoryFolder {
  public:
    HistoryFolder() {
        ok_ = dir_.isValid();
        QByteArray bytes(kFileBytes, '\0');
        for (int i = 0; i < kFileBytes; ++i) {
            bytes[i] = static_cast<char>((i * 131) & 0xFF);
        }
        for (int f = 0; f < kFiles && ok_; ++f) {
            const QString name = QStringLiteral("%1-0001_0_0.dat").arg(f, 4, 10, QLatin1Char('0'));
            names_.append(name);
            ok_ = Put(name, bytes) && Put(name + QStringLiteral(".state"), "{\"version\": 1}");
        }
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    const QStringList& names() const { return names_; }

  private:
    bool Put(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir_.path()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QTemporaryDir dir_;
    QStringList names_;
    bool ok_ = false;
};

void BM_RecordBulkOperation_100FilesOf15KB(benchmark::State& state) {
    HistoryFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("the work folder could not be made");
        return;
    }
    for (auto _ : state) {
        if (RecordBulkOperation(folder.path(), QLatin1String(bulkop::kImport), folder.names())
                .isEmpty()) {
            state.SkipWithError("the snapshot failed");
            return;
        }
    }
}
// Past 20 operations each record also drops the oldest, as in daily use.
BENCHMARK(BM_RecordBulkOperation_100FilesOf15KB)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
