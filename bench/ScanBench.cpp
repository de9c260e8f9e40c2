// The scan of a whole market: 5,000 symbols of 400 to 420 bars, generated when the benchmark
// starts from the real histories the project carries (scaled copies with their newest rows cut
// by different amounts). Measured three ways: the scan inside this process on one and on two
// threads, where its time goes per symbol (settings, reading the file, the analysis, collecting
// the row) and for the table, and the whole `tarvex-cli scan` process with its peak resident
// memory.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "WholeProcess.h"
#include "commands/Scan.h"
#include "document/DocumentSignals.h"
#include "document/QuoteLoading.h"
#include "quotes/HistoryFileLoader.h"
#include "reports/ScanPage.h"
#include "settings/SettingsFile.h"
#include "signals/ScanTable.h"
#include "support/GeneratedMarket.h"

namespace {

using namespace tarvex;
using tarvex::bench::ProcessRun;
using tarvex::bench::RunWholeProcess;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The processor time of the calling thread: the steps of a symbol take tens of microseconds,
// which a shared machine's other work would swamp in wall-clock time.
struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  static std::chrono::time_point<ThreadCpuClock, duration> now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::time_point<ThreadCpuClock, duration>(
        duration(static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec));
  }
};

constexpr std::size_t kMarketSymbols = 5000;

// The generated market in a data folder of its own, written once per run of the benchmarks.
struct GeneratedMarketFolder {
  GeneratedMarketFolder() : folder(bench::MakeScratchFolder("tarvex-bench-scan")) {
    symbols = market::WriteMarket(bench::QuotesDir(), fs::path(folder) / "HIST", kMarketSymbols);
  }
  ~GeneratedMarketFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string folder;
  std::vector<std::string> symbols;
};

const GeneratedMarketFolder& Market() {
  static const GeneratedMarketFolder market;
  return market;
}

// A document over the market's folder.
struct MarketDocument {
  MarketDocument() : folder(Market().folder) {
    doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, folder});
  }
  DataFolder folder;
  bench::QuietUserInterface ui;
  SystemClock clock;
  OfflineHttpClient http;
  std::unique_ptr<CZorvanDoc> doc;
};

bool MarketReady(benchmark::State& state) {
  if (Market().symbols.size() == kMarketSymbols) return true;
  state.SkipWithError("the carried histories hold none of 400 rows");
  return false;
}

void BM_ScanMarket(benchmark::State& state) {
  if (!MarketReady(state)) return;
  MarketDocument m;
  ScanRequest request;
  request.threads = static_cast<int>(state.range(0));
  std::size_t ranked = 0, pageBytes = 0;
  for (auto _ : state) {
    const ScanResult result = RunScan(*m.doc, request);
    pageBytes = ScanTablePage(result.table).size();
    ranked = result.table.ranked.size();
  }
  state.counters["ranked"] = static_cast<double>(ranked);
  state.counters["page_MB"] = static_cast<double>(pageBytes) / 1e6;
}
BENCHMARK(BM_ScanMarket)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where a symbol's time goes, in microseconds of processor time per symbol: the settings files
// every analysis run reads, reading and parsing the history file, the analysis, and collecting
// the row; and for the whole market ranking the rows and making the page.
void BM_ScanSteps(benchmark::State& state) {
  if (!MarketReady(state)) return;
  MarketDocument m;
  CZorvanDoc& doc = *m.doc;
  doc.m_batchRun = 1;
  doc.m_scanRun = 1;
  constexpr std::size_t kSymbols = 500;
  constexpr int kNoLoader = 200;
  const std::vector<std::string>& symbols = Market().symbols;
  ThreadCpuClock::duration settings{}, read{}, analysis{}, collect{}, rank{}, page{};
  std::vector<ScanEntry> entries;
  for (auto _ : state) {
    entries.clear();
    for (std::size_t k = 0; k < kSymbols; ++k) {
      doc.m_entryLabel = doc.m_entryCode = doc.m_symbol = symbols[k];
      const auto t0 = ThreadCpuClock::now();
      doc.m_quoteSource = kNoLoader;  // the run ends after its settings
      RunAnalysis(doc);
      const auto t1 = ThreadCpuClock::now();
      LoadHistoricalFile(doc);
      const auto t2 = ThreadCpuClock::now();
      AnalyseLoadedSeries(doc);
      const auto t3 = ThreadCpuClock::now();
      doc.taSummary.ClearRow(0);
      CollectSummaryRow(doc, 0);
      ScanEntry entry;
      entry.position = static_cast<int>(k + 1);
      entry.row = doc.taSummary.Row(0);
      entries.push_back(std::move(entry));
      const auto t4 = ThreadCpuClock::now();
      settings += t1 - t0;
      read += t2 - t1;
      analysis += t3 - t2;
      collect += t4 - t3;
    }
    // The table of the whole market: every row once per generated symbol.
    std::vector<ScanEntry> market;
    for (std::size_t k = 0; k < kMarketSymbols; ++k) {
      market.push_back(entries[k % kSymbols]);
      market.back().position = static_cast<int>(k + 1);
    }
    const auto t5 = ThreadCpuClock::now();
    const ScanTable table = RankScanEntries(std::move(market), false, {});
    const auto t6 = ThreadCpuClock::now();
    benchmark::DoNotOptimize(ScanTablePage(table));
    page += ThreadCpuClock::now() - t6;
    rank += t6 - t5;
  }
  const double perSymbol = static_cast<double>(state.iterations()) * kSymbols;
  auto us = [](ThreadCpuClock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
  };
  state.counters["settings_us"] = us(settings) / perSymbol;
  state.counters["read_us"] = us(read) / perSymbol;
  state.counters["analysis_us"] = us(analysis) / perSymbol;
  state.counters["row_us"] = us(collect) / perSymbol;
  const double runs = static_cast<double>(state.iterations());
  state.counters["rank5000_ms"] = us(rank) / runs / 1000;
  state.counters["page5000_ms"] = us(page) / runs / 1000;
}
BENCHMARK(BM_ScanSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole process as a user runs it: `tarvex-cli --data-dir D scan --out scan.html` on all
// cores, with its processor time and peak resident memory. With the argument 1 it is
// `scan --aio`, each symbol first optimised over all sixteen back-tested indicators.
void BM_ScanWholeProcess(benchmark::State& state) {
  if (!MarketReady(state)) return;
  const bool aio = state.range(0) == 1;
  const std::string out = (fs::path(Market().folder) / "scan.html").string();
  std::vector<std::string> args = {TARVEX_CLI_PATH, "--data-dir", Market().folder, "scan"};
  if (aio) args.push_back("--aio");
  args.insert(args.end(), {"--out", out});
  const std::string selection = (fs::path(Market().folder) / "AIObool.txt").string();
  if (aio &&
      !WriteSettingsRecord(selection, std::vector<std::string>(kBackTestedIndicators, "1"))) {
    state.SkipWithError("the indicator selection cannot be written");
    return;
  }
  long peakKb = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    bool started = false;
    const ProcessRun run = RunWholeProcess(args, started);
    if (!started || !run.exitedZero) {
      state.SkipWithError(started ? "the scan failed" : "tarvex-cli cannot be started");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    peakKb = std::max(peakKb, run.peakKb);
    cpuSeconds += run.cpuSeconds;
  }
  std::error_code ignored;
  fs::remove(selection, ignored);
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024;
  // The processor time of both cores together, which a busy machine disturbs less than the
  // wall-clock time.
  state.counters["cpu_s"] = cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanWholeProcess)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
