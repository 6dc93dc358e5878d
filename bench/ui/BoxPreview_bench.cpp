// Figures for the edit dialog's box preview, offscreen: a text of 1,000 UTF-16
// units laid out in its box and drawn into an image, as one keystroke does.
// Goal: under 16 ms a redraw. One box measures with the Japanese font the
// project installs (shaped by HarfBuzz), one with a glyph-width table.
#include "BoxPreview.h"
#include "EntryBoxes.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kFont = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
constexpr int kTextUnits = 1000;
constexpr int kPaneWidth = 360;
constexpr int kPaneHeight = 150;

// Japanese with punctuation, a Latin word and a conversion now and then, cut
// to kTextUnits units.
QString SampleText() {
    const QString piece = QStringLiteral("勇者は%sに剣を渡した。「Excalibur を持って行け！」");
    QString text;
    while (text.size() < kTextUnits) {
        text += piece;
    }
    return text.left(kTextUnits);
}

BoxProfile FontBox() {
    BoxProfile box;
    box.files = QStringLiteral("*.dat");
    box.font = kFont;
    box.size = 24;
    box.width = 480;
    box.lines = 3;
    box.wraps = true;
    box.fixed.insert(QStringLiteral("%s"), 96);
    return box;
}

BoxProfile TableBox() {
    BoxProfile box = FontBox();
    box.font.clear();
    box.size = 0;
    box.widths = QStringLiteral("widths.csv");
    box.defaultWidth = 24;
    return box;
}

void RunRedraw(benchmark::State& state, const BoxProfile& box, const QString& workFolder) {
    QString error;
    const EntryBoxes boxes(workFolder, {box});
    const std::optional<BoxMeasurer> measurer = boxes.MeasurerOf(box, error);
    if (!measurer) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const QString text = SampleText();
    BoxPreview preview;
    preview.resize(kPaneWidth, kPaneHeight);
    QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        preview.ShowLayout(LayOutText(text, box, *measurer), box, *measurer, boxes.WorkFolder());
        preview.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_PreviewRedrawFont(benchmark::State& state) {
    if (!QFile::exists(kFont)) {
        state.SkipWithError("the Japanese font is not installed");
        return;
    }
    RunRedraw(state, FontBox(), QStringLiteral("/"));
}

void BM_PreviewRedrawWidthTable(benchmark::State& state) {
    // Latin letters half the width of the rest.
    QTemporaryDir dir;
    QFile table(dir.filePath(QStringLiteral("widths.csv")));
    if (!dir.isValid() || !table.open(QIODevice::WriteOnly) ||
        table.write("U+0020-U+007E,12\n") < 0) {
        state.SkipWithError("cannot write the width table");
        return;
    }
    table.close();
    RunRedraw(state, TableBox(), dir.path());
}

}  // namespace

BENCHMARK(BM_PreviewRedrawFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewRedrawWidthTable)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
