// Figures for the main dialog's progress counts (offscreen). Goals: the list of
// the demonstration edition with its counts in under 50 ms; with 100 tables of
// 10,000 entries the list appears at once and the counts follow in under 1 s.
#include "DemoArchive.h"
#include "MainDlg.h"
#include "RecordingReporter.h"
#include "ScopedCurrentDirectory.h"
#include "SelectionBenchFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times how long the main dialog takes to open over a prepared program folder, with a small and a
// large edition. ProgramFolder writes the files once per edition, and OpenAndCount then builds a
// new dialog in every iteration. The benchmark's own time covers the list and the counts together,
// while the list_ms counter gives the first part alone. A folder that could not be written skips
// its benchmark with an error.
constexpr int kTables = 100;
constexpr int kTableEntries = 10000;

// A short write counts as failure. Empty content succeeds, since 0 bytes written equals a size of
// 0; the empty ini file relies on that.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder whose first edition holds either the demonstration tables
// with their originals (one text of each changed) or 100 large tables.
class ProgramFolder {
  public:
    // Each step runs only if the earlier ones worked, so ok() speaks for the whole folder and must
    // be checked before path() is used.
    explicit ProgramFolder(bool large) {
        ok_ = dir_.isValid() && QDir(dir_.path()).mkdir(QStringLiteral("Ashen Crown")) &&
              Write(dir_.filePath(QStringLiteral("Lorewright.ini")), QByteArray());
        const QString edition = dir_.filePath(QStringLiteral("Ashen Crown"));
        if (ok_) {
            ok_ = large ? WriteLarge(edition) : WriteDemo(edition);
        }
    }
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }

  private:
    static bool WriteDemo(const QString& edition) {
        for (const lwdemo::DemoTable& table : lwdemo::MakeDemoTables()) {
            const QByteArray bytes(reinterpret_cast<const char*>(table.bytes.data()),
                                   static_cast<qsizetype>(table.bytes.size()));
            const QString path = QDir(edition).filePath(QString::fromStdString(table.fileName));
            if (!Write(path, bytes) || !Write(path + QStringLiteral(".org"), bytes)) {
                return false;
            }
        }
        return true;
    }
    // Makes 1,000,000 entries in all, each with its original.
    static bool WriteLarge(const QString& edition) {
        using namespace selection_bench;
        for (int t = 0; t < kTables; ++t) {
            TextTable current;
            TextTable original;
            current.LeadValue = original.LeadValue = 1;
            current.Kind = original.Kind = SixByteKey;
            for (int i = 0; i < kTableEntries; ++i) {
                original.Append(MakeEntry(i, OriginalText(i)));
                // Even indices get the current text and odd ones keep the original, so 5,000 of
                // the 10,000 entries in each table are given a text of their own.
                current.Append(MakeEntry(i, i % 2 == 0 ? CurrentText(i) : OriginalText(i)));
            }
            const QString path = QDir(edition).filePath(
                QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0')));
            if (!SaveTextTableFile(path, current) ||
                !SaveTextTableFile(path + QStringLiteral(".org"), original)) {
                return false;
            }
        }
        return true;
    }

    // Deletes the folder when the object is destroyed. The objects below are static, so the files
    // last until the program ends.
    QTemporaryDir dir_;
    bool ok_ = false;
};

// Opening the dialog until the list is shown, then until the counts are in.
void OpenAndCount(benchmark::State& state, bool large) {
    // Each folder is made on first use only.
    const auto demo = []() -> ProgramFolder& {
        // The library may call a benchmark function several times while it settles the iteration
        // count. The static keeps the files from being written again, and the large edition is not
        // built when its benchmark is filtered out.
        static ProgramFolder folder(false);
        return folder;
    };
    const auto big = []() -> ProgramFolder& {
        static ProgramFolder folder(true);
        return folder;
    };
    ProgramFolder& folder = large ? big() : demo();
    if (!folder.ok()) {
        state.SkipWithError("the program folder could not be made");
        return;
    }
    // The dialog is given no path, so the program folder is made the current directory before the
    // first dialog is built.
    const ScopedCurrentDirectory inside(folder.path());
    // Declared outside the loop, so the reporter and the chooser outlive every dialog that holds a
    // pointer to them.
    RecordingReporter reporter;
    ScriptedFileChooser chooser;
    double listMs = 0;
    QElapsedTimer clock;
    // The dialog is destroyed at the end of each iteration, so closing it is part of the
    // benchmark's time but not of list_ms.
    for (auto _ : state) {
        clock.start();
        CMainDlg dialog(&reporter, &chooser);
        dialog.show();
        QApplication::processEvents();
        // Taken once the pending events, painting among them, have been handled. Each iteration
        // overwrites it, so the counter shows the last one.
        listMs = clock.nsecsElapsed() / 1e6;
        // Blocks until the counts are ready; the second processEvents then handles events posted
        // meanwhile, before the status text is read.
        dialog.WaitForProgress();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.StatusText());
    }
    state.counters["list_ms"] = listMs;
}

void BM_MainListWithCounts_Demo(benchmark::State& state) {
    OpenAndCount(state, false);
}
void BM_MainListWithCounts_100Tables10000Entries(benchmark::State& state) {
    OpenAndCount(state, true);
}
// Real time is used because waiting for the counts would not show in this thread's processor time.
BENCHMARK(BM_MainListWithCounts_Demo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainListWithCounts_100Tables10000Entries)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins, so the benchmark can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
