#include "signals/SignalTable.h"

#include "candles/CandlestickPane.h"
#include "core/AnalysisPane.h"
#include "core/IndicatorTable.h"
#include "indicators/IndicatorSet.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Text.h"
#include "signals/SignalInputs.h"

namespace tarvex {

namespace {

// The trend rows start at row 28 ("BBI Trend"), in the order of the signal rows and with the
// same gaps; the rules without a trend of their own have no trend row.
constexpr int kFirstTrendRow = 28;

// "Buy" when the indicator signalled a buy on the newest bar (a buy wins over a sell on the
// same bar), "Sell" for a sell, otherwise nothing.
template <typename List>
std::string TodaySignal(const List& list) {
  if (list.buyTodayCount != 0) return "Buy";
  if (list.sellTodayCount != 0) return "Sell";
  return {};
}

// A series "has volume" unless bars 1, 2 and 8 all carry exactly zero volume.
bool HasVolume(const AnalysisPane& q) {
  return !(q.volume[1] == 0 && q.volume[2] == 0 && q.volume[8] == 0);
}

}  // namespace

void SignalTable::Build(const SignalInputs& run) {
  for (int r = 0; r < kRows; ++r) {
    names[r].clear();
    values[r].clear();
  }
  const auto& c = run.indicators.composites;
  auto row = [&](int r, const std::string& name, std::string value) {
    names[r] = name;
    values[r] = std::move(value);
  };

  row(0, "Symbol", run.symbol);
  row(1, "Advance", c.bullPctText);
  row(2, "Decline", c.bearPctText);
  row(3, "Buy Signals", Format("%2u", static_cast<unsigned>(c.buyTodayTotal)));
  row(4, "Sell Signals", Format("%2u", static_cast<unsigned>(c.sellTodayTotal)));
  row(5, "趋势:Bullish", c.upCountText);
  row(6, "趋势:Bearish", c.downCountText);
  row(8, "Candlestick", run.candles.patternName[0] ? run.candles.patternName[0] : "");
  // The volume-based trends are shown only for a series that has volume.
  const bool volume = HasVolume(run.quotes);
  int trendRow = kFirstTrendRow;
  int previousSignalRow = RowOf(SignalRowOrder().front()).signalRow - 1;
  for (IndicatorId id : SignalRowOrder()) {
    const IndicatorRow& r = RowOf(id);
    const std::string label = r.signalLabel;
    const IndicatorSteps& steps = StepsOf(id);
    row(r.signalRow, label + " Signal", TodaySignal(steps.signals(run.indicators)));
    // An empty signal row (the one after BBI) leaves a trend row empty too.
    trendRow += r.signalRow - previousSignalRow - 1;
    previousSignalRow = r.signalRow;
    if (steps.trend)
      row(trendRow++, label + " Trend",
          r.volumeBased && !volume ? "" : steps.trend(run.indicators));
  }
}

}  // namespace tarvex
