// The chart page of 400 bars of a real history (the analysis itself is done once beforehand):
// one paint of the whole page onto the recording canvas (target: under 5 ms), and the path of
// a crosshair following the mouse over it: the box's content for a bar, and in the window the
// repaint a mouse move causes, beside the paint of the page in view that every repaint of the
// window made before it kept a picture of the page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "chart/CZVView.h"
#include "chart/ChartPageMap.h"
#include "chart/RecordingCanvas.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"

#ifdef TARVEX_BENCH_WINDOW
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "app/CZVViewWidget.h"
#include "app/QtCanvas.h"
#endif

namespace {

using namespace tarvex;

// A document holding the analysis of the newest 400 bars of a real history, all of them shown.
struct AnalysedDocument {
  bench::BenchDocument b{"tarvex-chart-bench"};
  bool ok = false;
  AnalysedDocument() {
    ok = bench::LoadHistory(b.doc->quotes, "600519.SS.csv", 400);
    if (!ok) return;
    AnalyseLoadedSeries(*b.doc);
    b.doc->m_barsMode = 1;
    b.doc->m_symbol = "600519.SS";
  }
  CZorvanDoc& doc() { return *b.doc; }
  // What the chart is painted from, taken once as the window takes it after a run.
  std::shared_ptr<const ChartInput> Input() { return TakeChartInput(*b.doc); }
};

void BM_PaintChartPage400Bars(benchmark::State& state) {
  AnalysedDocument a;
  if (!a.ok) return state.SkipWithError("history too short");
  CZVView view;
  view.OnInitialUpdate();
  RecordingCanvas canvas;
  const auto input = a.Input();
  for (auto _ : state) {
    canvas.Clear();
    view.Paint(*input, canvas);
    benchmark::DoNotOptimize(canvas.lines.data());
  }
  state.counters["lines"] = static_cast<double>(canvas.lines.size());
  state.counters["texts"] = static_cast<double>(canvas.texts.size());
}
BENCHMARK(BM_PaintChartPage400Bars)->Unit(benchmark::kMillisecond);

// What a mouse move asks of the page's crosshair model: the bar under the pointer, the panel
// and the box's lines, over bar after bar of the RSI panel.
void BM_CrosshairBoxPerMouseMove(benchmark::State& state) {
  AnalysedDocument a;
  if (!a.ok) return state.SkipWithError("history too short");
  CZVView view;
  const CrosshairModel model = CrosshairModel::Take(*a.Input(), view);
  int k = 0;
  for (auto _ : state) {
    const int bar = model.BarAt(chart::kBarRight - 4 * (k++ % model.VisibleBars()));
    std::vector<std::string> box = model.BoxLines(bar, model.PanelAt(2300));
    benchmark::DoNotOptimize(box.data());
  }
}
BENCHMARK(BM_CrosshairBoxPerMouseMove)->Unit(benchmark::kMicrosecond);

#ifdef TARVEX_BENCH_WINDOW

// The window's benchmarks run on Qt's offscreen platform.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tarvex_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
}

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 900;

// A mouse move over the RSI panel of the window, bar after bar, and the repaint it causes: the
// strips where the crosshair was and is now, from the picture of the page.
void BM_WindowCrosshairFollowsTheMouse(benchmark::State& state) {
  EnsureApplication();
  AnalysedDocument a;
  if (!a.ok) return state.SkipWithError("history too short");
  CZVViewWidget chart(a.Input());
  chart.resize(kViewWidth, kViewHeight);
  chart.show();
  chart.ShowPanel(static_cast<int>(chart.PanelNames().indexOf("RSI")));
  QApplication::processEvents();
  const double ppu = chart.Zoom() * chart.logicalDpiX() / 100.0;
  const int y = static_cast<int>((chart.TopOfView() + 100) * ppu);
  const int renders = chart.PageRenders();
  int k = 0;
  for (auto _ : state) {
    const QPointF at((chart::kBarRight - 4 * (k++ % 400)) * ppu, y);
    QMouseEvent move(QEvent::MouseMove, at, chart.widget()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.widget(), &move);
    QApplication::processEvents();
  }
  state.counters["page renders"] = chart.PageRenders() - renders;
}
BENCHMARK(BM_WindowCrosshairFollowsTheMouse)->Unit(benchmark::kMicrosecond);

// The page painted from its chart input into the area in view, at the screen's resolution.
void BM_WindowPaintPageInView(benchmark::State& state) {
  EnsureApplication();
  AnalysedDocument a;
  if (!a.ok) return state.SkipWithError("history too short");
  CZVView view;
  const auto input = a.Input();
  QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -2200);
    QtCanvas canvas(painter, 96.0);
    view.Paint(*input, canvas);
  }
}
BENCHMARK(BM_WindowPaintPageInView)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
