// Times Save cff's two halves on a work folder of 32 data files of 1 MiB each
// (text-like bytes that deflate to about a third): the packer's run, and the
// read-back check that inflates every chunk and compares it with its data
// file. Goal: the check costs less than the pack.
// Usage: lwbridge_bench [<TARNBOX path>]
#include "ArchiveCheck.h"
#include "EditorState.h"
#include "PackerBridge.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Fills a scratch folder with generated data files, then packs it and checks the archive three
// times, timing the two steps apart. The bytes mix common words with random ones so that they
// compress partly, as text does. main() links the packer into a program folder of its own and
// points StartDirectory() there before the first pack. A step that fails ends the program with
// exit code 1, so figures are printed only when all runs succeeded.
constexpr int kDataFiles = 32;
constexpr qsizetype kDataFileSize = 1 << 20;
constexpr int kRuns = 3;

QByteArray TextLikeBytes(quint32 seed) {
    static const char* const words[] = {"the ", "gate ",   "opens ", "at ",     "dawn, ",
                                        "剣 ",  "dragon ", "of ",    "embers ", "\r\n"};
    QRandomGenerator random(seed);
    QByteArray bytes;
    bytes.reserve(kDataFileSize);
    // A word and its stray byte can run up to seven bytes past the wanted size, so the loop
    // overshoots and the truncate below makes the size exact. MakeWorkFolder compares the written
    // count with that size.
    while (bytes.size() < kDataFileSize) {
        bytes += words[random.bounded(static_cast<int>(std::size(words)))];
        if (random.bounded(8) == 0) {
            bytes += static_cast<char>(random.bounded(256));
        }
    }
    bytes.truncate(kDataFileSize);
    return bytes;
}

bool MakeWorkFolder(const QString& work) {
    for (int i = 0; i < kDataFiles; ++i) {
        QFile file(QDir(work).filePath(
            QStringLiteral("%1-%2_1_0.dat").arg(i, 4, 10, QLatin1Char('0')).arg(1000 + i)));
        // The file's index is the seed, so the files differ from one another but hold the same
        // bytes whenever the benchmark is run.
        if (!file.open(QIODevice::WriteOnly) || file.write(TextLikeBytes(i)) != kDataFileSize) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const QString packer = QString::fromLocal8Bit(argc > 1 ? argv[1] : TARNBOX_DEFAULT_COMMAND);
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString work = root.filePath(QStringLiteral("work"));
    const QString archive = root.filePath(QStringLiteral("out.cff"));
    if (!root.isValid() || !QDir().mkpath(program) || !QDir().mkpath(work) ||
        !QFile::link(packer, QDir(program).filePath(QLatin1String(kPackerFileName))) ||
        !MakeWorkFolder(work)) {
        std::fprintf(stderr, "the scratch folders could not be made\n");
        return 1;
    }
    // PackCff is passed no packer path, so the folder with the link has to be set here, ahead of
    // the first run.
    StartDirectory() = program;
    qint64 packMs = -1;
    qint64 checkMs = -1;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts without an archive, so the packer does not meet the one from the run
        // before.
        QFile::remove(archive);
        QElapsedTimer timer;
        timer.start();
        if (!PackCff(archive, work)) {
            std::fprintf(stderr, "the packer could not be started\n");
            return 1;
        }
        // restart() returns the pack's time and sets the clock back to zero in one step, so the
        // check is measured from here.
        const qint64 pack = timer.restart();
        if (!CheckPackedArchive(archive, work).ok) {
            std::fprintf(stderr, "the check failed on a good archive\n");
            return 1;
        }
        const qint64 check = timer.elapsed();
        // -1 means no run yet, so the first time is taken as it is and later ones only lower it:
        // 900, 850 and 870 ms give 850. The best pack and the best check may come from different
        // runs.
        packMs = packMs < 0 ? pack : qMin(packMs, pack);
        checkMs = checkMs < 0 ? check : qMin(checkMs, check);
    }
    const double megabytes = double(kDataFiles) * kDataFileSize / (1 << 20);
    std::printf("work folder: %d data files, %.0f MiB; archive %lld bytes; best of %d runs\n",
                kDataFiles, megabytes, static_cast<long long>(QFile(archive).size()), kRuns);
    std::printf("%-34s %8lld ms\n", "pack (TARNBOX p)", static_cast<long long>(packMs));
    std::printf("%-34s %8lld ms  (%.0f%% of the pack)\n", "read-back check (inflate+compare)",
                static_cast<long long>(checkMs), 100.0 * double(checkMs) / double(packMs));
    return 0;
}
