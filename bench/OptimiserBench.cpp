// The all-indicator optimisation with every indicator selected (12,443 candidates, each a
// recomputation of one indicator and a back-test) over 400 bars of a real history.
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
#include "optimize/ParameterOptimiser.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace {

using namespace tarvex;

// The newest `count` complete bars of a shared history, newest first, with the built-in
// default parameters and equal BBI weights.
bool LoadHistory(CZorvanDoc& doc, const std::string& name, int count) {
  const auto path =
      std::filesystem::path(TARVEX_SOURCE_DIR) / ".." / "shared" / "data" / "quotes" / name;
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ',')) fields.push_back(f);
    if (fields.size() < 7 || line.find("null") != std::string::npos) continue;
    bool complete = true;
    for (const auto& field : fields) complete = complete && !field.empty();
    if (complete) rows.push_back(fields);
  }
  if (static_cast<int>(rows.size()) < count) return false;
  rows.erase(rows.begin(), rows.end() - count);
  AnalysisPane& q = doc.quotes;
  q.ClearSeries();
  for (int i = 0; i < count; ++i) {
    const auto& r = rows[static_cast<std::size_t>(count - 1 - i)];
    q.dates[i] = r[0];
    q.open[i] = std::atof(r[1].c_str());
    q.high[i] = std::atof(r[2].c_str());
    q.low[i] = std::atof(r[3].c_str());
    q.close[i] = q.adjClose[i] = std::atof(r[4].c_str());
    q.volume[i] = std::atof(r[6].c_str());
  }
  q.barCount = count;
  return true;
}

void SetDefaultParameters(AnalysisPane& q) {
  const int defaults[41] = {5,   10, 20, 30, 50, 100, 200, 20,   20,   50, 12, 26, 9,  10,
                            14,  10, 20, 5,  15, 7,   14,  1100, 1200, 10, 8,  10, 10, -80,
                            -20, 14, 10, 5,  12, 12,  0,   5,    10,   3,  12, 6,  5};
  for (int k = 0; k < 41; ++k) q.intParams[k] = defaults[k];
  const double reals[7] = {2, 24, 22, 3, 5, 1500, 2};
  for (int k = 0; k < 7; ++k) q.realParams[k] = reals[k];
  q.textParams1[47] = "0";
  for (int k = 1; k <= 15; ++k) q.bbiWeights[k] = 1;
}

void RunAio(benchmark::State& state, CandidateEvaluation how) {
  const std::string scratch =
      (std::filesystem::temp_directory_path() / "tarvex-optimiser-bench").string();
  std::filesystem::create_directories(scratch);
  DataFolder::Set(scratch);
  bench::QuietUserInterface ui;
  SystemClock clock;
  OfflineHttpClient http;
  auto doc = std::make_unique<CZorvanDoc>(DocumentServices{ui, clock, http});
  if (!LoadHistory(*doc, "600519.SS.csv", 400)) {
    state.SkipWithError("history too short");
    return;
  }
  doc->m_btQuoteCount = 120;
  doc->m_optimiseFlags.fill(1);
  doc->m_aioRunning = 1;
  for (auto _ : state) {
    state.PauseTiming();
    SetDefaultParameters(doc->quotes);
    AnalyseLoadedSeries(*doc);
    state.ResumeTiming();
    RunAllIndicatorOptimisation(*doc, how);
    benchmark::DoNotOptimize(doc->optimiser.bestScore);
  }
  std::filesystem::remove_all(scratch);
}

void BM_AllIndicatorOptimisation(benchmark::State& state) {
  RunAio(state, CandidateEvaluation::Fast);
}
BENCHMARK(BM_AllIndicatorOptimisation)->Unit(benchmark::kMillisecond);

void BM_AllIndicatorOptimisationStraightforward(benchmark::State& state) {
  RunAio(state, CandidateEvaluation::Straightforward);
}
BENCHMARK(BM_AllIndicatorOptimisationStraightforward)->Unit(benchmark::kMillisecond);

}  // namespace
