// The analysis of a loaded series: repair, candlestick recognition and the five indicator
// components over 400 bars of a real history (parsing excluded).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

struct Bar {
  std::string date;
  double open, high, low, close, volume;
};

// The newest `count` complete rows of a shared history (oldest first in the file).
std::vector<Bar> ReadHistory(const std::string& name, std::size_t count) {
  const auto path =
      std::filesystem::path(TARVEX_SOURCE_DIR) / ".." / "shared" / "data" / "quotes" / name;
  std::ifstream in(path);
  std::vector<Bar> bars;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.find("null") != std::string::npos) continue;
    std::stringstream s(line);
    Bar b;
    std::string f[7];
    for (auto& field : f) std::getline(s, field, ',');
    b.date = f[0];
    b.open = std::atof(f[1].c_str());
    b.high = std::atof(f[2].c_str());
    b.low = std::atof(f[3].c_str());
    b.close = std::atof(f[5].c_str());
    b.volume = std::atof(f[6].c_str());
    bars.push_back(b);
  }
  if (bars.size() > count) bars.erase(bars.begin(), bars.end() - static_cast<long>(count));
  return bars;
}

void LoadInto(AnalysisPane& q, const std::vector<Bar>& bars) {
  q.ClearSeries();
  const int n = static_cast<int>(bars.size());
  for (int i = 0; i < n; ++i) {
    const Bar& b = bars[static_cast<std::size_t>(n - 1 - i)];
    q.dates[i] = b.date;
    q.open[i] = b.open;
    q.high[i] = b.high;
    q.low[i] = b.low;
    q.adjClose[i] = b.close;
    q.volume[i] = b.volume;
  }
  q.barCount = n;
}

void BM_AnalyseLoadedSeries(benchmark::State& state) {
  const std::string scratch = (std::filesystem::temp_directory_path() / "tarvex-bench").string();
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
  const auto bars = ReadHistory("600519.SS.csv", 400);
  if (bars.size() < 400) {
    state.SkipWithError("history too short");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    LoadInto(doc->quotes, bars);
    state.ResumeTiming();
    AnalyseLoadedSeries(*doc);
    benchmark::DoNotOptimize(doc->quotes.adjClose[0]);
  }
  std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_AnalyseLoadedSeries)->Unit(benchmark::kMicrosecond);

// Each step of the analysis alone, to see where the time of a run goes.
void BM_AnalysisStep(benchmark::State& state) {
  const std::string scratch =
      (std::filesystem::temp_directory_path() / "tarvex-bench-step").string();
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
  LoadInto(doc->quotes, ReadHistory("600519.SS.csv", 400));
  AnalyseLoadedSeries(*doc);
  CZorvanDoc& d = *doc;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        d.candles.Compute(d);
        break;
      case 1:
        d.averages.Compute(d);
        break;
      case 2:
        d.oscillators.Compute(d);
        break;
      case 3:
        d.flow.Compute(d);
        break;
      case 4:
        d.composites.Compute(d);
        break;
      case 5:
        d.chartTypes.Compute(d);
        break;
      case 6:
        d.candles.WriteCandleList(d);
        break;
      default:
        break;
    }
    benchmark::ClobberMemory();
  }
  std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_AnalysisStep)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
