#include "signals/SignalTable.h"

#include "core/CZorvanDoc.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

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

void SignalTable::Build(const CZorvanDoc& doc) {
  for (int r = 0; r < kRows; ++r) {
    names[r].clear();
    values[r].clear();
  }
  const auto& a = doc.averages;
  const auto& o = doc.oscillators;
  const auto& f = doc.flow;
  const auto& c = doc.composites;
  auto row = [&](int r, const char* name, std::string value) {
    names[r] = name;
    values[r] = std::move(value);
  };

  row(0, "Symbol", doc.m_symbol);
  row(1, "Advance", c.bullPctText);
  row(2, "Decline", c.bearPctText);
  row(3, "Buy Signals", Format("%2u", static_cast<unsigned>(c.buyTodayTotal)));
  row(4, "Sell Signals", Format("%2u", static_cast<unsigned>(c.sellTodayTotal)));
  row(5, "趋势:Bullish", c.upCountText);
  row(6, "趋势:Bearish", c.downCountText);
  row(8, "Candlestick", doc.candles.patternName[0] ? doc.candles.patternName[0] : "");
  row(9, "BBI Signal", TodaySignal(c.bbiSignals));
  row(11, "MA.a.b Signal", TodaySignal(a.maCross));
  row(12, "ITA Signal", TodaySignal(c.itaSignals));
  row(13, "BB Signal", TodaySignal(a.bollinger));
  row(14, "MA Env. Signal", TodaySignal(a.envelope));
  row(15, "MACD Signal", TodaySignal(o.macdSignals));
  row(16, "SO Signal", TodaySignal(o.soSignals));
  row(17, "RSI Signal", TodaySignal(o.rsiSignals));
  row(18, "CCI Signal", TodaySignal(f.cciSignals));
  row(19, "DMI Signal", TodaySignal(f.dmiSignals));
  row(20, "TXI Signal", TodaySignal(o.txiSignals));
  row(21, "ROC Signal", TodaySignal(o.rocSignals));
  row(22, "EFI Signal", TodaySignal(f.efiSignals));
  row(23, "WMS Signal", TodaySignal(o.wmsSignals));
  row(24, "PPO Signal", TodaySignal(c.ppoSignals));
  row(25, "MFI Signal", TodaySignal(f.mfiSignals));
  row(26, "OBV Signal", TodaySignal(c.obvSignals));
  row(27, "PVT Signal", TodaySignal(c.pvtSignals));
  row(28, "BBI Trend", c.bbiTrend);
  row(30, "MA.a.b Trend", a.maTrend);
  row(31, "ITA Trend", c.itaTrend);
  row(32, "MACD Trend", o.macdTrend);
  row(33, "SO Trend", o.soTrend);
  row(34, "RSI Trend", o.rsiTrend);
  row(35, "CCI Trend", f.cciTrend);
  row(36, "DMI Trend", f.dmiTrend);
  row(37, "TXI Trend", o.txiTrend);
  row(38, "ROC Trend", o.rocTrend);
  row(40, "WMS Trend", o.wmsTrend);
  row(41, "PPO Trend", c.ppoTrend);
  // The volume-based trends are shown only for a series that has volume.
  const bool volume = HasVolume(doc.quotes);
  row(39, "EFI Trend", volume ? f.efiTrend : "");
  row(42, "MFI Trend", volume ? f.mfiTrend : "");
  row(43, "OBV Trend", volume ? c.obvTrend : "");
  row(44, "PVT Trend", volume ? c.pvtTrend : "");
}

}  // namespace tarvex
