#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/OptimisationRuns.h"
#include "document/QuoteLoading.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/UserInterface.h"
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
  if (doc.m_webUrlLoaded != "1") LoadUrls(doc);
}

// The quote sources of the analysis run: the code `m_quoteSource` holds, the name the status
// line uses when nothing came back, and the loader.
struct QuoteSource {
  int code;
  const char* name;
  void (*load)(CZorvanDoc& doc);
};

constexpr QuoteSource kQuoteSources[] = {
    {kEndOfDaySource, "end-of-day files", LoadEndOfDay},
    {kWebDownloadSource, "web download", LoadWebQuotes},
    {kHistoricalFileSource, "historical quote file", LoadHistoricalFile},
    {kIntradaySource, "intraday file", LoadIntradayFile},
    {kCurrencySource, "currency file", LoadCurrencyFile},
};

const QuoteSource* FindQuoteSource(int code) {
  for (const QuoteSource& source : kQuoteSources)
    if (source.code == code) return &source;
  return nullptr;
}

// Other codes (the saver's marker 200) load nothing.
void LoadQuotes(CZorvanDoc& doc) {
  const QuoteSource* source = FindQuoteSource(doc.m_quoteSource);
  if (source) source->load(doc);
}

// A run that gets too few quotes to analyse leaves an empty chart page; the status line says
// what was asked where and what came back. Batch runs keep it to themselves, as they do the
// loaders' messages, and a code that loads nothing on purpose (200) has nothing to tell. Nor has
// a cancelled run: its download was cut short, and the front end says it was cancelled.
void ReportTooFewQuotes(CZorvanDoc& doc) {
  const QuoteSource* known = FindQuoteSource(doc.m_quoteSource);
  if (doc.InBatchRun() || !known || doc.ui().Cancelled()) return;
  std::string source = known->name;
  if (!doc.m_quotesAskedFrom.empty()) source += " " + doc.m_quotesAskedFrom;
  const int bars = doc.quotes.barCount;
  const std::string what = "for " + doc.m_entryLabel + " (" + source + ")";
  const std::string hint = doc.m_quotesHint.empty() ? std::string() : " " + doc.m_quotesHint;
  if (bars <= 0)
    doc.ui().ShowStatus("No quotes came back " + what + "." + hint);
  else
    doc.ui().ShowStatus("Only " + std::to_string(bars) + (bars == 1 ? " quote" : " quotes") +
                        " came back " + what + ": too few to analyse." + hint);
}

void ComputeComponents(CZorvanDoc& doc) {
  // Candlestick recognition first, then the indicators in their binding order.
  doc.RecogniseCandles();
  ComputeIndicators(
      doc.quotes,
      {LabelsFor(doc.options.texts[COptionsDlg::kTimeFrame], doc.m_quoteSource == kIntradaySource),
       doc.m_scanRun != 1},
      doc.indicators);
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
  doc.m_quotesAskedFrom.clear();
  doc.m_quotesHint.clear();
  LoadQuotes(doc);
  const bool tooFew = doc.quotes.barCount <= 2;
  // Three to five bars are computed, but no indicator reaches a value on so few: an analysis
  // says so as well (a save batch, which only keeps the quotes, does not), and a script can
  // tell by the flag.
  const bool tooShort = tooFew || (doc.quotes.barCount < kBarsToAnalyse && doc.saver.m_saving != 1);
  doc.m_quotesMissing = tooShort && !doc.InBatchRun();
  if (tooShort) ReportTooFewQuotes(doc);
  // A save batch only needs the loaded quotes.
  if (doc.saver.m_saving == 1) return;
  if (tooFew) return;
  AnalyseLoadedSeries(doc);
  if (doc.m_batchRun != 1) doc.ui().UpdateAllViews();
  doc.m_scrollPending = 1;
}

}  // namespace tarvex
