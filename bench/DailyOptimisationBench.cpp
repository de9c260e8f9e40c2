// The daily optimisation over the last 20 days (20 TXI grid searches of 1,386 candidates on
// 200-bar windows) of a real 400-bar history, and the allocations of one TXI grid search.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/DailyOptimisation.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace {

// Heap allocations while `counting` is set.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace tarvex;

// 400 bars of a real history with the built-in parameters, analysed, ready for the daily run.
struct Fixture {
  bench::BenchDocument b{"tarvex-daily-bench"};
  std::unique_ptr<CZorvanDoc>& doc = b.doc;

  bool Set(benchmark::State& state) {
    if (!bench::LoadHistory(doc->quotes, "600519.SS.csv", 400)) {
      state.SkipWithError("history too short");
      return false;
    }
    AnalyseLoadedSeries(*doc);
    doc->m_btChoices.quoteCount = 120;
    doc->m_symbol = doc->m_optSymbol = "600519.SS";
    return true;
  }
};

void RunDaily(benchmark::State& state, CandidateEvaluation how) {
  Fixture f;
  if (!f.Set(state)) return;
  f.doc->m_dailyDays = 20;
  for (auto _ : state) {
    RunDailyOptimisation(*f.doc, how);
    benchmark::DoNotOptimize(f.doc->optimiser.daily.direction[0]);
  }
}

void BM_DailyOptimisation20Days(benchmark::State& state) {
  RunDaily(state, CandidateEvaluation::Fast);
}
BENCHMARK(BM_DailyOptimisation20Days)->Unit(benchmark::kMillisecond);

void BM_DailyOptimisation20DaysStraightforward(benchmark::State& state) {
  RunDaily(state, CandidateEvaluation::Straightforward);
}
BENCHMARK(BM_DailyOptimisation20DaysStraightforward)->Unit(benchmark::kMillisecond);

// One TXI grid search as each day runs it, counting heap allocations: the candidate loop must
// allocate nothing.
void BM_TxiGridSearchAllocations(benchmark::State& state) {
  Fixture f;
  if (!f.Set(state)) return;
  long perSearch = 0;
  OptimiserInput in = OptimiserInputOf(*f.doc);
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    f.doc->optimiser.OptimiseIndicator(in, IndicatorId::Txi, CandidateEvaluation::Fast);
    counting = false;
    perSearch = allocations.load();
  }
  state.counters["allocations"] = static_cast<double>(perSearch);
  if (perSearch != 0) state.SkipWithError("the TXI grid search allocated on the heap");
}
BENCHMARK(BM_TxiGridSearchAllocations)->Unit(benchmark::kMillisecond);

}  // namespace
