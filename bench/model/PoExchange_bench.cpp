// Figures for the PO exchange of 100,000 entries (20 data files of 5,000
// entries with their original files, every second entry changed): export, and
// an import that rewrites every entry and every file. Goal: each under 1 s.
#include "DataFile.h"
#include "PoExchange.h"
#include "Reporter.h"
#include "SelectionBenchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using selection_bench::CurrentText;
using selection_bench::MakeEntry;
using selection_bench::OriginalText;

constexpr int kFiles = 20;
constexpr int kEntriesPerFile = 5000;

// Answers every message with true at once, so an import that asks before it writes goes on without
// a user.
class YesReporter : public Reporter {
  public:
    bool Report(const Message&) override { return true; }
};

QString TextOf(int entry, bool changed) {
    return changed ? CurrentText(entry) : OriginalText(entry);
}

// The work folder both benchmarks share: data files, their originals and two finished PO files.
// All of it is made in the constructor, and a failure on the way is kept in ok_ rather than
// thrown.
class PoFolder {
  public:
    PoFolder() {
        for (int f = 0; f < kFiles; ++f) {
            names_.append(QStringLiteral("%1-1000_0_0.dat").arg(f, 4, 10, QLatin1Char('0')));
            TextTable current;
            TextTable original;
            current.LeadValue = original.LeadValue = 1;
            current.Kind = original.Kind = SixByteKey;
            for (int i = 0; i < kEntriesPerFile; ++i) {
                // The number across all files, which keeps the texts of different files apart,
                // while the key i starts again in each. Entries with an even n get the changed
                // text.
                const int n = f * kEntriesPerFile + i;
                current.Append(MakeEntry(i, TextOf(n, n % 2 == 0)));
                original.Append(MakeEntry(i, OriginalText(n)));
            }
            // ok_ starts as false, so the first file sets it and each later one can only keep it
            // or clear it; a good file does not hide an earlier failure.
            ok_ = SaveTextTableFile(Path(names_.last()), current) &&
                  SaveTextTableFile(Path(names_.last() + ".org"), original) && (f == 0 || ok_);
        }
        // Two translations of every entry, so that each import changes all of them.
        for (const char* suffix : {"A", "B"}) {
            const QString po = Path(QStringLiteral("texts-%1.po").arg(QLatin1String(suffix)));
            // Both exports are made before any import, so A and B start from the same texts.
            // Translate() runs only on a file that was written.
            ok_ = ok_ && ExportPo(dir_.path(), names_, po, "ja").written &&
                  Translate(po, QByteArray("translated ") + suffix);
            // Added even after a failure, so Pos() has two names in any case; the benchmarks look
            // at ok() first.
            pos_.append(po);
        }
    }
    bool ok() const { return ok_; }
    QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    const QStringList& Names() const { return names_; }
    const QStringList& Pos() const { return pos_; }
    QString Folder() const { return dir_.path(); }

  private:
    // Fills every msgstr, the way a translator who finished the file has.
    static bool Translate(const QString& po, const QByteArray& prefix) {
        // Works on the lines of the PO file and touches only those that start a msgstr.
        QFile file(po);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        for (QByteArray& line : lines) {
            if (line.startsWith("msgstr ") && !line.startsWith("msgstr \"\"")) {
                // mid(8) cuts off the eight characters up to and including the opening quote, so
                // msgstr "old" becomes msgstr "translated A old".
                line = "msgstr \"" + prefix + " " + line.mid(8);
            } else if (line == "msgstr \"\"") {
                // An empty msgstr gets the prefix alone. Where it opens a string of several lines,
                // the lines after it stay, and PO joins them on behind the prefix.
                line = "msgstr \"" + prefix + "\"";
            }
        }
        // The loop has given the header a prefix as well, and this takes it back. It relies on the
        // export starting with the header, its msgid on the first line and its msgstr on the
        // second.
        lines[1] = "msgstr \"\"";  // the header stays as it was
        // Opening for writing only empties the file first, so the new text replaces the old one
        // completely.
        return file.open(QIODevice::WriteOnly) && file.write(lines.join('\n')) > 0;
    }

    QTemporaryDir dir_;
    QStringList names_;
    QStringList pos_;
    bool ok_ = false;
};

// Made on the first call. Both benchmarks ask for ok() before their loops, so writing the folder
// is not timed.
PoFolder& Folder() {
    static PoFolder folder;
    return folder;
}

void BM_PoExport(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("the work folder could not be made");
    }
    int messages = 0;
    for (auto _ : state) {
        // Every iteration writes the same out.po again, and it is not one of the files the import
        // reads.
        const PoExportResult r =
            ExportPo(Folder().Folder(), Folder().Names(), Folder().Path("out.po"), "ja");
        messages = r.messages;
    }
    state.counters["messages"] = messages;
}
BENCHMARK(BM_PoExport)->Unit(benchmark::kMillisecond);

void BM_PoImportRewritingEveryEntry(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("the work folder could not be made");
    }
    YesReporter yes;
    int round = 0;
    int changed = 0;
    int files = 0;
    for (auto _ : state) {
        // Takes A, B, A and so on. Each import meets the texts of the other file and has every
        // entry to rewrite; the same file twice in a row would leave the second import nothing to
        // change.
        const QString& po = Folder().Pos()[round++ % 2];
        const PoImportResult r = ImportPo(&yes, Folder().Folder(), Folder().Names(), po);
        changed = r.changedTexts;
        files = r.writtenFiles;
    }
    // The figures of the last import, not a sum over the iterations.
    state.counters["changed"] = changed;
    state.counters["files"] = files;
}
BENCHMARK(BM_PoImportRewritingEveryEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
