#include "core/CZorvanDoc.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/UserInterface.h"
#include "quotes/HistoryFileLoader.h"
#include "settings/BbiWeights.h"
#include "settings/ParameterSet.h"

namespace tarvex {

namespace {

void ResetSnapshot(CZorvanDoc& doc) {
  doc.downloader.ResetSnapshot();
}

void LoadParameterFiles(CZorvanDoc& doc) {
  LoadParameterSet(doc);
  LoadExtraParameters(doc);
  ApplyStoredOptimalParameters(doc);
  LoadBbiWeights(doc);
  LoadOptions(doc);
  if (doc.m_webUrlLoaded != "1") doc.urlSettings.LoadUrls(doc);
}

void LoadQuotes(CZorvanDoc& doc) {
  switch (doc.m_quoteSource) {
    case 8:
      doc.intradayReader.Load(doc);
      break;
    case 1:
      doc.eodReader.Load(doc);
      break;
    case 2:
      doc.downloader.Load(doc);
      break;
    case 9:
      doc.currencyLoader.Load(doc);
      break;
    case 6:
      LoadHistoricalFile(doc);
      break;
    default:
      // The saver's marker (200) has no loader: the series stays empty and the run ends after
      // loading.
      break;
  }
}

void ComputeComponents(CZorvanDoc& doc) {
  // Candlestick recognition first, then the indicators; the composites read the signal lists
  // of the three components before them, so this order is binding.
  doc.candles.Compute(doc);
  doc.averages.Compute(doc);
  doc.oscillators.Compute(doc);
  doc.flow.Compute(doc);
  doc.composites.Compute(doc);
  if (doc.m_scanRun != 1) doc.chartTypes.Compute(doc);
}

}  // namespace

void RepairMissingValues(AnalysisPane& q) {
  // Walk from the oldest end towards the newest; a missing value takes the value of the next
  // newer bar. The oldest bar and bar 0 are never changed, and leading bars without a price
  // stay as they are.
  bool started = false;
  for (int i = q.barCount - 2; i >= 1; --i) {
    if (!started) {
      if (q.adjClose[i] <= 0) continue;
      started = true;
    }
    if (q.open[i] <= 0) q.open[i] = q.open[i - 1];
    if (q.high[i] <= 0) q.high[i] = q.high[i - 1];
    if (q.low[i] <= 0) q.low[i] = q.low[i - 1];
    if (q.adjClose[i] <= 0) q.adjClose[i] = q.adjClose[i - 1];
  }
}

void ApplyVolumeFloor(AnalysisPane& q) {
  for (int i = 3; i <= 397; ++i)
    if (q.volume[i] <= 0 && q.adjClose[i] > 0) q.volume[i] = 0.1;
}

void AnalyseLoadedSeries(CZorvanDoc& doc) {
  RepairMissingValues(doc.quotes);
  ApplyVolumeFloor(doc.quotes);
  ComputeComponents(doc);
}

void RunAnalysis(CZorvanDoc& doc) {
  ResetSnapshot(doc);
  doc.quotes.ClearSeries();
  doc.downloader.m_snapMerged = 0;
  doc.m_dailyRunning = 0;
  LoadParameterFiles(doc);
  doc.m_runStamp = 8;
  LoadQuotes(doc);
  // A save batch only needs the loaded quotes.
  if (doc.saver.m_saving == 1) return;
  if (doc.quotes.barCount <= 2) return;
  AnalyseLoadedSeries(doc);
  if (doc.m_batchRun != 1) doc.ui().UpdateAllViews();
  doc.m_scrollPending = 1;
}

}  // namespace tarvex
