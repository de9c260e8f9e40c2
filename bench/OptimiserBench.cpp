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
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace {

using namespace tarvex;

// Where the time goes, from one more (untimed) run: microseconds per run spent recomputing
// each grid's candidates ("ITA.lines") and back-testing them ("ITA.test").
void ReportGridTimes(benchmark::State& state, CZorvanDoc& doc, CandidateEvaluation how) {
  ParameterOptimiser::GridTimes times;
  bench::LoadParameterFiles(doc);
  AnalyseLoadedSeries(doc);
  doc.optimiser.gridTimes = &times;
  RunAllIndicatorOptimisation(doc, how);
  doc.optimiser.gridTimes = nullptr;
  for (int number = 0; number < kBackTestedIndicators; ++number) {
    const std::string name = RowOf(static_cast<IndicatorId>(number)).name;
    const auto k = static_cast<std::size_t>(number);
    state.counters[name + ".lines"] = times.recomputeNs[k] / 1000;
    state.counters[name + ".test"] = times.backTestNs[k] / 1000;
  }
}

void RunAio(benchmark::State& state, CandidateEvaluation how) {
  bench::BenchDocument b("tarvex-optimiser-bench");
  auto& doc = b.doc;
  if (!bench::LoadHistory(doc->quotes, "600519.SS.csv", 400)) {
    state.SkipWithError("history too short");
    return;
  }
  doc->m_btChoices.quoteCount = 120;
  doc->m_optimiseFlags.fill(1);
  doc->indicators.reuseBbiVote = true;
  for (auto _ : state) {
    state.PauseTiming();
    bench::LoadParameterFiles(*doc);
    AnalyseLoadedSeries(*doc);
    state.ResumeTiming();
    RunAllIndicatorOptimisation(*doc, how);
    benchmark::DoNotOptimize(doc->optimiser.bestScore);
  }
  ReportGridTimes(state, *doc, how);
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
