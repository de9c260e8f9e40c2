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

// The signal rows from row 9 ("BBI Signal") on and the trend rows from row 28 ("BBI Trend") on,
// in this order; in both blocks the row after BBI stays empty. The rules without a trend of
// their own have no trend row.
constexpr int kFirstSignalRow = 9;
constexpr int kFirstTrendRow = 28;
constexpr IndicatorId kRowOrder[] = {
    IndicatorId::Bbi,      IndicatorId::Ma,   IndicatorId::Ita, IndicatorId::Bollinger,
    IndicatorId::Envelope, IndicatorId::Macd, IndicatorId::So,  IndicatorId::Rsi,
    IndicatorId::Cci,      IndicatorId::Dmi,  IndicatorId::Txi, IndicatorId::Roc,
    IndicatorId::Efi,      IndicatorId::Wms,  IndicatorId::Ppo, IndicatorId::Mfi,
    IndicatorId::Obv,      IndicatorId::Pvt};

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
  int signalRow = kFirstSignalRow, trendRow = kFirstTrendRow;
  for (IndicatorId id : kRowOrder) {
    const IndicatorRow& r = RowOf(id);
    const std::string label = r.signalLabel;
    const IndicatorSteps& steps = StepsOf(id);
    row(signalRow++, label + " Signal", TodaySignal(steps.signals(run.indicators)));
    if (steps.trend)
      row(trendRow++, label + " Trend",
          r.volumeBased && !volume ? "" : steps.trend(run.indicators));
    if (id == IndicatorId::Bbi) {  // the empty row after BBI
      ++signalRow;
      ++trendRow;
    }
  }
}

}  // namespace tarvex
