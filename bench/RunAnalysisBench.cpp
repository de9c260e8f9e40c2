// The analysis of a loaded series: repair, candlestick recognition and the five indicator
// components over 400 bars of a real history (parsing excluded).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "document/CZorvanDoc.h"

namespace {

using namespace tarvex;

void BM_AnalyseLoadedSeries(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench");
  AnalysisPane history;
  if (!bench::LoadHistory(history, "600519.SS.csv", 400)) {
    state.SkipWithError("history too short");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bench::CopyBars(history, b.doc->quotes);
    state.ResumeTiming();
    AnalyseLoadedSeries(*b.doc);
    benchmark::DoNotOptimize(b.doc->quotes.adjClose[0]);
  }
}
BENCHMARK(BM_AnalyseLoadedSeries)->Unit(benchmark::kMicrosecond);

// Each step of the analysis alone, to see where the time of a run goes: candles, averages,
// oscillators, flow, composites, chart types, and writing the candle page.
void BM_AnalysisStep(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-step");
  CZorvanDoc& d = *b.doc;
  if (!bench::LoadHistory(d.quotes, "600519.SS.csv", 400)) {
    state.SkipWithError("history too short");
    return;
  }
  AnalyseLoadedSeries(d);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        d.RecogniseCandles();
        break;
      case 1:
        d.indicators.averages.Compute(d.quotes);
        break;
      case 2:
        d.indicators.oscillators.Compute(d.quotes);
        break;
      case 3:
        d.indicators.flow.Compute(d.quotes);
        break;
      case 4:
        ComputeComposites(d.quotes, d.indicators);
        break;
      case 5:
        d.indicators.chartTypes.Compute(d.quotes,
                                        LabelsFor(d.options.texts[COptionsDlg::kTimeFrame],
                                                  d.m_quoteSource == kIntradaySource));
        break;
      default:
        d.candleList.Write(d.dataFolder(), CandleListPage(d.m_symbol, d.quotes, d.candles), false);
        break;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AnalysisStep)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
