// 100,000 texts of a game's dialogue measured with IPA Gothic at 24 px: the
// widths alone, then laid out in a wrapping box, each against hb-shape
// shaping the same texts from one text file (one text a line).
#include "BoxLayout.h"
#include "BoxLineBreaks.h"
#include "FontCache.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Generates a fixed set of dialogue-like texts and times three passes over them in this process:
// widths, full layout in a box, and the search for line breaks alone. It then times the external
// hb-shape tool on the same texts and prints the first two passes as ratios to it. The font and
// measurer are set up before the first timer starts, whereas the hb-shape time includes starting
// the process and loading the font.
constexpr int kTexts = 100'000;
constexpr int kSize = 24;
constexpr quint32 kSeed = 35;
const QString kFont = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

// Dialogue-like texts: Japanese words and punctuation with some Latin names
// and a printf conversion, 20 to 80 units.
QStringList MakeTexts() {
    const QStringList words = {QStringLiteral("勇者"),        QStringLiteral("は"),
                               QStringLiteral("薬草"),        QStringLiteral("を"),
                               QStringLiteral("手に入れた"),  QStringLiteral("。"),
                               QStringLiteral("、"),          QStringLiteral("「"),
                               QStringLiteral("」"),          QStringLiteral("ルーンヴェイル"),
                               QStringLiteral("の"),          QStringLiteral("王"),
                               QStringLiteral("Ashen Crown"), QStringLiteral(" "),
                               QStringLiteral("%s"),          QStringLiteral("ゴールド"),
                               QStringLiteral("ちょっと"),    QStringLiteral("待って！")};
    // The fixed seed gives the same texts on every run, so figures from different runs can be
    // compared.
    QRandomGenerator random(kSeed);
    QStringList texts;
    texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        // bounded(61) gives 0 to 60, so the target is 20 to 80 units. Whole words are added until
        // it is reached, so a text can pass it: at 19 of 20 units, "Ashen Crown" makes 30.
        // Trimming can shorten it again.
        const int length = 20 + random.bounded(61);
        QString text;
        while (text.size() < length) {
            text += words[random.bounded(static_cast<int>(words.size()))];
        }
        texts.append(text.trimmed());
    }
    return texts;
}

BoxProfile Box() {
    BoxProfile box;
    box.files = QStringLiteral("*");
    box.font = kFont;
    box.size = kSize;
    // At 24 px a line holds 20 full-width characters and three lines hold 60, so the longer texts
    // can overflow the box.
    box.width = 480;
    box.lines = 3;
    box.wraps = true;
    box.fixed.insert(QStringLiteral("%s"), 96);
    return box;
}

// Returns seconds, or -1 if the file cannot be opened or hb-shape does not start or exits with an
// error; the printed ratios are then negative.
double HbShapeSeconds(const QStringList& texts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return -1;
    }
    file.write(texts.join(u'\n').toUtf8() + '\n');
    // Closing flushes the texts to disk before hb-shape opens the file, and keeps the writing out
    // of the timed part.
    file.close();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("hb-shape"), {QStringLiteral("--font-size=%1").arg(kSize),
                                               QStringLiteral("--text-file=") + path,
                                               QStringLiteral("--output-file=/dev/null"), kFont});
    // -1 waits without a time limit; the call also returns false when the program could not be
    // started.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main() {
    const QStringList texts = MakeTexts();
    FontCache fonts;
    QString error;
    const BoxProfile box = Box();
    const std::optional<BoxMeasurer> measurer = fonts.Measurer(box, QStringLiteral("/"), error);
    if (!measurer) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The sums of all three passes are printed at the end, so the compiler cannot drop the loops
    // as unused work.
    qint64 total = 0;
    for (const QString& text : texts) {
        total += measurer->LineWidth(text);
    }
    const double widths = timer.nsecsElapsed() / 1e9;
    timer.restart();
    int unfit = 0;
    for (const QString& text : texts) {
        unfit += LayOutText(text, box, *measurer).Fits() ? 0 : 1;
    }
    const double layout = timer.nsecsElapsed() / 1e9;
    timer.restart();
    // Runs the break search on its own, to show how much of the layout time it may account for.
    qsizetype breaks = 0;
    for (const QString& text : texts) {
        breaks += AllowedLineBreaks(text).size();
    }
    const double breaking = timer.nsecsElapsed() / 1e9;
    const double hbShape = HbShapeSeconds(texts);
    std::printf("%d texts, IPA Gothic %d px (sum of widths %lld, %d do not fit 480 px x 3)\n",
                kTexts, kSize, static_cast<long long>(total), unfit);
    std::printf("hb-shape over one file:      %.3f s\n", hbShape);
    // A ratio above 1 means slower than hb-shape: 0.6 s against 0.4 s prints 1.50.
    std::printf("widths (one shaping a text): %.3f s  ratio %.2f\n", widths, widths / hbShape);
    std::printf("laid out in a wrapping box:  %.3f s  ratio %.2f\n", layout, layout / hbShape);
    std::printf("  of which allowed breaks:   %.3f s  (%lld breaks)\n", breaking,
                static_cast<long long>(breaks));
    return 0;
}
