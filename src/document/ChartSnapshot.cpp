#include "document/ChartSnapshot.h"

#include "document/CZorvanDoc.h"

namespace tarvex {

namespace {

// The live snapshot is what the delayed-quote source delivered for this run's symbol: the
// download clears it at the start of every load and fills it only when it fetched one. A run
// from another source leaves the snapshot of an earlier download (another symbol's) standing,
// so only a run of the web download shows one.
std::optional<SnapshotQuote> LiveQuoteOf(const CZorvanDoc& doc) {
  const CQuoteDownloader& d = doc.downloader;
  if (doc.m_quoteSource != kWebDownloadSource || doc.m_liveQuoteMode != 1 ||
      d.m_snapPrice <= 0.0 || d.m_snapTime.empty())
    return std::nullopt;
  return SnapshotQuote{d.m_snapTime,  d.m_snapChange, d.m_snapPrice, d.m_snapOpen,
                   d.m_snapLow,   d.m_snapHigh,   d.m_snapVolume};
}

}  // namespace

std::shared_ptr<const ChartInput> TakeChartInput(CZorvanDoc& doc) {
  auto input = std::make_shared<ChartInput>();
  input->quotes = doc.quotes;  // the series without the loaders' scratch buffers
  input->indicators = doc.indicators;
  input->candles = doc.candles;
  input->symbol = doc.m_symbol;
  input->displayMode = doc.m_displayMode;
  input->barsMode = doc.m_barsMode;
  input->live = LiveQuoteOf(doc);
  input->ecnSource = doc.m_liveQuoteMode == 2;
  input->scrollRequested =
      doc.m_scrollPending == 1 && doc.quotes.barCount >= 3 && doc.m_displayMode != 1;
  if (input->scrollRequested) doc.m_scrollPending = 0;
  return input;
}

}  // namespace tarvex
