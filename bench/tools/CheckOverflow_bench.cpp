// 100,000 changed dialogue texts in ten data files, checked for overflow in a
// box of IPA Gothic at 24 px (480 px, three lines, wrapped by the game):
// `lwtext check` over the work folder, and the overflow pass alone in this
// process, each against hb-shape shaping the same texts from one text file.
#include "DataFile.h"
#include "OverflowCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

constexpr int kFiles = 10;
constexpr int kEntriesPerFile = 10'000;
constexpr int kSize = 24;
constexpr quint32 kSeed = 35;
const QString kFont = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

const QByteArray kBoxes = R"({"version": 1, "boxes": [
  {"files": "*.dat", "font": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "size": 24,
   "width": 480, "lines": 3, "wraps": true, "fixed": {"%s": 96}}]})";

// Dialogue-like texts: Japanese words and punctuation with some Latin names
// and a printf conversion, 20 to 80 units; about one in five runs over.
QStringList MakeTexts() {
    const QStringList words = {QStringLiteral("勇者"),
                               QStringLiteral("は"),
                               QStringLiteral("薬草"),
                               QStringLiteral("を"),
                               QStringLiteral("手に入れた"),
                               QStringLiteral("。"),
                               QStringLiteral("、"),
                               QStringLiteral("「"),
                               QStringLiteral("」"),
                               QStringLiteral("の"),
                               QStringLiteral("ルーンヴェイル"),
                               QStringLiteral("王"),
                               QStringLiteral("Ashen Crown"),
                               QStringLiteral(" "),
                               QStringLiteral("%s"),
                               QStringLiteral("ゴールド"),
                               QStringLiteral("ちょっと"),
                               QStringLiteral("待って！")};
    QRandomGenerator random(kSeed);
    QStringList texts;
    texts.reserve(kFiles * kEntriesPerFile);
    for (int i = 0; i < kFiles * kEntriesPerFile; ++i) {
        const int length = 20 + random.bounded(61);
        QString text;
        while (text.size() < length) {
            text += words[random.bounded(static_cast<int>(words.size()))];
        }
        texts.append(text.trimmed());
    }
    return texts;
}

TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    entry.KeyLength = 6;
    entry.Key = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i >> 8) & 0xFF), 0, 0, 3, 0};
    entry.Text = text;
    return entry;
}

struct Edition {
    QList<TextTable> originals;
    QList<TextTable> currents;
    QStringList names;
};

// The ten files and their originals ("%s" in each, so the placeholder check
// has work too), written into `folder` with its boxes file.
bool WriteEdition(const QString& folder, const QStringList& texts, Edition& edition) {
    for (int f = 0; f < kFiles; ++f) {
        TextTable current;
        TextTable original;
        current.LeadValue = original.LeadValue = 1;
        current.Kind = original.Kind = SixByteKey;
        for (int i = 0; i < kEntriesPerFile; ++i) {
            current.Append(Entry(i, texts[f * kEntriesPerFile + i]));
            original.Append(Entry(i, QStringLiteral("Line %1 of %s").arg(i)));
        }
        const QString name = QStringLiteral("%1-0001_0_0.dat").arg(f + 1, 4, 10, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        if (!SaveTextTableFile(path, current) ||
            !SaveTextTableFile(path + QStringLiteral(".org"), original)) {
            return false;
        }
        edition.names.append(name);
        edition.currents.append(current);
        edition.originals.append(original);
    }
    QFile boxes(QDir(folder).filePath(QStringLiteral("lorewright-boxes.json")));
    return boxes.open(QIODevice::WriteOnly) && boxes.write(kBoxes) == kBoxes.size();
}

// Processor seconds (user and system) used so far by this process or by its
// finished children; 0 where the system does not say.
double CpuSeconds(bool children) {
#ifndef _WIN32
    rusage usage{};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    (void)children;
    return 0;
#endif
}

struct Timing {
    double wall = -1;  // -1: did not run, or failed
    double cpu = 0;
};

// How long the program took, in wall and processor time.
Timing Run(const QString& program, const QStringList& args, int okExit) {
    const double cpuBefore = CpuSeconds(true);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != okExit) {
        return {};
    }
    return {timer.nsecsElapsed() / 1e9, CpuSeconds(true) - cpuBefore};
}

Timing HbShape(const QString& folder, const QStringList& texts) {
    const QString path = QDir(folder).filePath(QStringLiteral("texts.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(texts.join(u'\n').toUtf8() + '\n');
    file.close();
    return Run(QStringLiteral("hb-shape"),
               {QStringLiteral("--font-size=%1").arg(kSize), QStringLiteral("--text-file=") + path,
                QStringLiteral("--output-file=/dev/null"), kFont},
               0);
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const QStringList texts = MakeTexts();
    Edition edition;
    if (!dir.isValid() || !WriteEdition(dir.path(), texts, edition)) {
        std::fprintf(stderr, "could not write the work folder\n");
        return 1;
    }
    const Timing hbShape = HbShape(dir.path(), texts);
    // lwtext check exits 1 when it finds problems, as it does here.
    const Timing check = Run(QStringLiteral(LWTEXT_PATH), {"check", dir.path()}, 1);

    const double cpuBefore = CpuSeconds(false);
    QElapsedTimer timer;
    timer.start();
    const EntryBoxes boxes = EntryBoxes::Load(dir.path());
    qsizetype over = 0;
    for (int f = 0; f < kFiles; ++f) {
        over += CheckOverflow(boxes, edition.names[f], edition.originals[f], edition.currents[f])
                    .size();
    }
    const Timing pass{timer.nsecsElapsed() / 1e9, CpuSeconds(false) - cpuBefore};

    std::printf("%d entries in %d files, IPA Gothic %d px, 480 px x 3 lines wrapped: %lld over\n",
                kFiles * kEntriesPerFile, kFiles, kSize, static_cast<long long>(over));
    std::printf("%d threads; wall seconds, then processor seconds (all threads)\n",
                QThread::idealThreadCount());
    const auto print = [&hbShape](const char* what, const Timing& t) {
        std::printf("%-31s %6.3f s  ratio %.2f   cpu %6.3f s  ratio %.2f\n", what, t.wall,
                    t.wall / hbShape.wall, t.cpu, t.cpu / hbShape.cpu);
    };
    print("hb-shape over one file:", hbShape);
    print("lwtext check (all kinds):", check);
    print("overflow pass in this process:", pass);
    return hbShape.wall < 0 || check.wall < 0 ? 1 : 0;
}
