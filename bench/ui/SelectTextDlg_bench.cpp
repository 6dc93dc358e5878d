// Figures for the text selection dialog on a data file of 100,000 entries,
// offscreen: opening it up to the first painted list, and a search refresh up
// to the repainted list, each beside what the TextSelection alone takes for the
// same work. Goals: opening under 0.5 s, a search refresh under 0.1 s.
#include "EditorState.h"
#include "SelectTextDlg.h"
#include "SelectionBenchFolder.h"
#include "TextSelection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace selection_bench;

constexpr int kPaintWaitMs = 5000;
const QString kKeyword = QStringLiteral("needle");

// Counts the paints of a widget, so a figure ends at a painted list.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

bool WaitForPaint(const PaintCounter& counter, int before) {
    QElapsedTimer clock;
    clock.start();
    while (counter.paints == before && clock.elapsed() < kPaintWaitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return counter.paints > before;
}

void BM_DialogOpenToFirstPaint(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("cannot write the data files");
        return;
    }
    for (auto _ : state) {
        TheEditorState() = EditorState();
        CSelectTextDlg dialog(kFileName);
        QTableView* list = dialog.findChild<QTableView*>(QStringLiteral("textList"));
        PaintCounter painted(list->viewport());
        dialog.show();
        if (!WaitForPaint(painted, 0)) {
            state.SkipWithError("the list was never painted");
            return;
        }
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
}

void BM_SelectionOpenAndAllRows(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("cannot write the data files");
        return;
    }
    for (auto _ : state) {
        TextSelection selection;
        selection.OpenSelection(kFileName, nullptr);
        benchmark::DoNotOptimize(selection.BuildRows(QString()));
    }
}

// A search for `keyword` with the dialog open on every row, then one back to
// every row, each up to the repainted list; the figure is per search.
void SearchRefresh(benchmark::State& state, const QString& keyword) {
    if (!Folder().ok()) {
        state.SkipWithError("cannot write the data files");
        return;
    }
    TheEditorState() = EditorState();
    CSelectTextDlg dialog(kFileName);
    QTableView* list = dialog.findChild<QTableView*>(QStringLiteral("textList"));
    QComboBox* combo = dialog.findChild<QComboBox*>(QStringLiteral("keywordCombo"));
    QPushButton* search = dialog.findChild<QPushButton*>(QStringLiteral("searchButton"));
    PaintCounter painted(list->viewport());
    dialog.show();
    WaitForPaint(painted, 0);
    for (auto _ : state) {
        combo->setEditText(keyword);
        const int before = painted.paints;
        search->click();
        if (!WaitForPaint(painted, before)) {
            state.SkipWithError("the list was never repainted");
            return;
        }
    }
    dialog.hide();
}

void BM_DialogSearchFewHits(benchmark::State& state) {
    SearchRefresh(state, kKeyword);
}
void BM_DialogSearchAllRows(benchmark::State& state) {
    SearchRefresh(state, QString());
}

void BM_SelectionSearchFewHits(benchmark::State& state) {
    TextSelection selection;
    if (!Folder().ok() || selection.OpenSelection(kFileName, nullptr) != OpenResult::Opened) {
        state.SkipWithError("cannot open the data files");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(selection.BuildRows(kKeyword));
    }
}

void BM_SelectionSearchAllRows(benchmark::State& state) {
    TextSelection selection;
    if (!Folder().ok() || selection.OpenSelection(kFileName, nullptr) != OpenResult::Opened) {
        state.SkipWithError("cannot open the data files");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(selection.BuildRows(QString()));
    }
}

BENCHMARK(BM_DialogOpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectionOpenAndAllRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogSearchFewHits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectionSearchFewHits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogSearchAllRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectionSearchAllRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The figures are taken without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
