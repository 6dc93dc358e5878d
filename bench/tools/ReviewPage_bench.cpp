// The review page of 100,000 texts in ten data files: `lwtext review-export`
// timed as a process (goal: under 2 s), the gathering and the writing timed
// apart in this process, then the page opened in headless Chromium by
// review_page_bench.py (first rows shown, a filter answered; goal: under 2 s).
#include "DataFile.h"
#include "ReviewExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

constexpr int kFiles = 10;
constexpr int kEntriesPerFile = 10'000;
constexpr int kProblemEvery = 7;  // a stray space at the end: the whitespace check finds it

TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    entry.KeyLength = 6;
    entry.Key = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i >> 8) & 0xFF), 0, 0, 3, 0};
    entry.Text = text;
    return entry;
}

// Dialogue-like lines of 30 to 60 units, every one different.
QString Translation(int file, int i) {
    QString text = QStringLiteral("勇者は薬草を手に入れた。「ちょっと待って！」%1-%2 の王")
                       .arg(file)
                       .arg(i)
                       .repeated(1 + i % 2);
    return i % kProblemEvery == 0 ? text + QLatin1Char(' ') : text;
}

bool WriteEdition(const QString& folder) {
    for (int f = 0; f < kFiles; ++f) {
        TextTable current;
        TextTable original;
        current.LeadValue = original.LeadValue = 1;
        current.Kind = original.Kind = SixByteKey;
        for (int i = 0; i < kEntriesPerFile; ++i) {
            current.Append(Entry(i, Translation(f, i)));
            original.Append(
                Entry(i, QStringLiteral("The hero found a herb. \"Wait!\" line %1").arg(i)));
        }
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-0001_0_0.dat").arg(f + 1, 4, 10, QLatin1Char('0')));
        if (!SaveTextTableFile(path, current) ||
            !SaveTextTableFile(path + QStringLiteral(".org"), original)) {
            return false;
        }
    }
    return true;
}

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Processor seconds (user and system) used so far by the finished children:
// on a busy machine the wall clock says more about the others than about us.
double ChildProcessorSeconds() {
#ifndef _WIN32
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    return 0;
#endif
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("edition"));
    if (!dir.isValid() || !QDir().mkpath(folder) || !WriteEdition(folder)) {
        std::fprintf(stderr, "cannot write the edition\n");
        return 1;
    }
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QElapsedTimer timer;
    const double processorBefore = ChildProcessorSeconds();
    timer.start();
    const int exitCode = QProcess::execute(QStringLiteral(LWTEXT_PATH),
                                           {QStringLiteral("review-export"), folder, page});
    const double process = Seconds(timer);
    const double processor = ChildProcessorSeconds() - processorBefore;
    if (exitCode != 0) {
        std::fprintf(stderr, "lwtext review-export failed (%d)\n", exitCode);
        return 1;
    }
    timer.restart();
    const ReviewExport exported = CollectReviewItems(folder, ReviewScope::All);
    const double gather = Seconds(timer);
    timer.restart();
    const bool written = WriteReviewPage(folder, exported, page);
    const double write = Seconds(timer);
    timer.restart();
    const qsizetype dataSize =
        ReviewPageData(exported.items, QStringLiteral("id"), QString()).size();
    const double data = Seconds(timer);
    std::printf(
        "review page of %lld texts (%lld bytes): lwtext review-export %.3f s "
        "(goal < 2 s; processor %.3f s); in process: gathered with the checks %.3f s, page written "
        "%.3f s%s, "
        "of which its data alone (%lld bytes) %.3f s\n",
        static_cast<long long>(exported.items.size()), static_cast<long long>(QFile(page).size()),
        process, processor, gather, write, written ? "" : " (NOT WRITTEN)",
        static_cast<long long>(dataSize), data);
    std::fflush(stdout);
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        std::printf("browser part skipped: /usr/bin/python3 not found\n");
        return 0;
    }
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(REVIEW_PAGE_BENCH_SCRIPT), page}) == 0
               ? 0
               : 1;
}
