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

// The newest 400 complete rows of a shared history, newest first into the series.
bool LoadHistory(AnalysisPane& q, const std::string& name) {
  const auto path =
      std::filesystem::path(TARVEX_SOURCE_DIR) / ".." / "shared" / "data" / "quotes" / name;
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.find("null") != std::string::npos) continue;
    std::stringstream s(line);
    std::vector<std::string> f(7);
    for (auto& field : f) std::getline(s, field, ',');
    rows.push_back(f);
  }
  if (rows.size() < 400) return false;
  q.ClearSeries();
  for (int i = 0; i < 400; ++i) {
    const auto& f = rows[rows.size() - 1 - static_cast<std::size_t>(i)];
    q.dates[i] = f[0];
    q.open[i] = std::atof(f[1].c_str());
    q.high[i] = std::atof(f[2].c_str());
    q.low[i] = std::atof(f[3].c_str());
    q.adjClose[i] = std::atof(f[5].c_str());
    q.volume[i] = std::atof(f[6].c_str());
  }
  q.barCount = 400;
  return true;
}

void BM_PaintChartPage400Bars(benchmark::State& state) {
  const std::string scratch =
      (std::filesystem::temp_directory_path() / "tarvex-chart-bench").string();
  std::filesystem::create_directories(scratch);
  DataFolder::Set(scratch);
  bench::QuietUserInterface ui;
  SystemClock clock;
  OfflineHttpClient http;
  auto doc = std::make_unique<CZorvanDoc>(DocumentServices{ui, clock, http});
  LoadParameterSet(*doc);
  LoadExtraParameters(*doc);
  LoadBbiWeights(*doc);
  LoadOptions(*doc);
  if (!LoadHistory(doc->quotes, "600519.SS.csv")) {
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
  std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_PaintChartPage400Bars)->Unit(benchmark::kMillisecond);

}  // namespace
