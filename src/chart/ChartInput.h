#pragma once
#include <optional>
#include <string>

#include "candles/CandlestickPane.h"
#include "core/AnalysisPane.h"
#include "indicators/IndicatorSet.h"

namespace tarvex {

// The newest quote of a web download's delayed snapshot, shown in the page's header instead of
// the series' newest bar.
struct SnapshotQuote {
  std::string time;
  std::string change;
  double price = 0.0;
  double open = 0.0;
  double low = 0.0;
  double high = 0.0;
  double volume = 0.0;
};

// Everything the chart page is painted from: the analysed series, what was computed from it and
// the few settings that decide how it is shown. It is a value: taken once when an analysis has
// finished (or a view asks for a redraw), it is painted, printed and looked up by the crosshair
// as often as needed while the document goes on with other work.
struct ChartInput {
  QuoteSeries quotes;
  IndicatorSet indicators;
  CandlestickPane candles;
  std::string symbol;
  // 1: a plain quote table instead of the chart page.
  int displayMode = -1;
  // 1: every bar held; otherwise the short page of the newest bars.
  int barsMode = 1;
  // The delayed snapshot of this run's web download, when it fetched one.
  std::optional<SnapshotQuote> live;
  // The real-time feed's snapshot carries no open, low or high of the day.
  bool ecnSource = false;
  // A finished analysis asks for the right part of the page once.
  bool scrollRequested = false;
};

}  // namespace tarvex
