// One paint of the whole chart page for 400 bars of a real history onto the recording canvas
// (the analysis itself is done once beforehand). Target: under 5 ms per paint.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "chart/CZVView.h"
#include "chart/RecordingCanvas.h"
#include "core/CZorvanDoc.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/ParameterSet.h"

namespace {

using namespace tarvex;

void BM_PaintChartPage400Bars(benchmark::State& state) {
  bench::BenchDocument b("tarvex-chart-bench");
  auto& doc = b.doc;
  if (!bench::LoadHistory(doc->quotes, "600519.SS.csv", 400)) {
    state.SkipWithError("history too short");
    return;
  }
  AnalyseLoadedSeries(*doc);
  doc->m_barsMode = 1;
  doc->m_symbol = "600519.SS";
  CZVView view;
  view.OnInitialUpdate();
  RecordingCanvas canvas;
  for (auto _ : state) {
    canvas.Clear();
    view.Paint(*doc, canvas);
    benchmark::DoNotOptimize(canvas.lines.data());
  }
  state.counters["lines"] = static_cast<double>(canvas.lines.size());
  state.counters["texts"] = static_cast<double>(canvas.texts.size());
}
BENCHMARK(BM_PaintChartPage400Bars)->Unit(benchmark::kMillisecond);

}  // namespace
