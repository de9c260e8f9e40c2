#include "chart/ReadoutColumn.h"

#include <array>
#include <string>

#include "core/CZorvanDoc.h"
#include "core/ParameterFields.h"
#include "platform/Canvas.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// ParameterSet field texts, as typed by the user.
const std::string& Field(const CZorvanDoc& doc, Param field) {
  return ParamText(doc.quotes, field);
}

constexpr std::array<Param, 7> kMaFields = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                            Param::Ma5, Param::Ma6, Param::Ma7};

void Row(Canvas& canvas, int y, const std::string& text, Rgb colour = kBlack) {
  canvas.Text(ReadoutColumn::kX, y, text, colour);
}

// A label followed by the newest value of a line.
void ValueRow(Canvas& canvas, int y, const std::string& label, double value,
              const char* format = "%6.6g") {
  Row(canvas, y, label + Format(format, value));
}

void TrendRow(Canvas& canvas, int y, const char* trend) {
  Row(canvas, y, std::string("趋势:  ") + (trend ? trend : ""));
}

std::string Text(const char* text) {
  return text ? text : "";
}

}  // namespace

void ReadoutColumn::Paint(Canvas& canvas, const CZorvanDoc& doc) {
  PaintSummary(canvas, doc);
  PaintQuoteAndAverages(canvas, doc);
  PaintItaAndCandle(canvas, doc);
  PaintVolumeBlocks(canvas, doc);
  PaintVolumeAverages(canvas, doc);
  PaintOscillators(canvas, doc);
  PaintWmsAndPpo(canvas, doc);
}

// The trend tally of the newest bar and the BBI block.
void ReadoutColumn::PaintSummary(Canvas& canvas, const CZorvanDoc& doc) {
  const CompositesPane& c = doc.composites;
  Row(canvas, 0, "涨跌趋势:", kTeal);
  Row(canvas, 20, "涨: " + c.bullPctText + " (概率)", kRed);
  Row(canvas, 40, "跌: " + c.bearPctText, kBlue);
  Row(canvas, 60, "16个技术指标趋势统计:", kTeal);
  Row(canvas, 80, "涨:   " + c.upCountText, kRed);
  Row(canvas, 100, "跌:  " + c.downCountText, kBlue);
  ValueRow(canvas, 140, "BBI:   ", c.bbiVote[0], "%3.3g");
  ValueRow(canvas, 160, "BBI MA(" + Field(doc, Param::BbiShort) + "):   ", c.bbiShort[0], "%3.3g");
  ValueRow(canvas, 180, "BBI MA(" + Field(doc, Param::BbiLong) + "):   ", c.bbiLong[0], "%3.3g");
  TrendRow(canvas, 200, c.bbiTrend);
}

// The symbol, the newest price and its changes, and the seven moving averages. A moving
// average without a newest value leaves its row empty; the rows below keep their places.
void ReadoutColumn::PaintQuoteAndAverages(Canvas& canvas, const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const AveragesPane& a = doc.averages;
  Row(canvas, 318, doc.m_symbol, kBlue);
  canvas.Text(920, 318, q.dates[0], kBlue);
  if (q.adjClose[0] > 0.0) ValueRow(canvas, 338, "当前股价:  ", q.adjClose[0]);
  ValueRow(canvas, 358, "涨跌幅%(1天):  ", a.change1Pct);
  ValueRow(canvas, 378, "涨跌幅%(5天):  ", a.change5Pct);
  Row(canvas, 398, "Moving Averages (MA)");
  for (int k = 0; k < 7; ++k) {
    const double value = a.ma[static_cast<std::size_t>(k)][0];
    if (value > 0.0)
      ValueRow(canvas, 418 + 20 * k,
               "MA(" + Field(doc, kMaFields[static_cast<std::size_t>(k)]) + "):  ", value);
  }
  TrendRow(canvas, 558, a.maTrend);
}

// ITA with its three parameters, and the candlestick pattern of the newest bar.
void ReadoutColumn::PaintItaAndCandle(Canvas& canvas, const CZorvanDoc& doc) {
  Row(canvas, 1060,
      "ITA(" + Field(doc, Param::ItaT3Period) + "," + Field(doc, Param::ItaSmoothWindow) + "," +
          Field(doc, Param::ItaConfirmWindow) + ")");
  TrendRow(canvas, 1080, doc.composites.itaTrend);
  const CandlestickPane& k = doc.candles;
  Row(canvas, 1300, "K线图信号:");
  Row(canvas, 1320, "模式:    " + Text(k.patternName[0]));
  Row(canvas, 1340, "趋势:      " + Text(k.patternTrend[0]));
  Row(canvas, 1360, "方向:  " + Text(k.patternKind[0]));
  Row(canvas, 1380, "可信度:" + Text(k.patternReliability[0]));
  Row(canvas, 1582, "<-- K线图信号");
}

// The volume and the four volume-based indicators, all shown only when the newest bar has
// volume; the heading "成交量" is always shown.
void ReadoutColumn::PaintVolumeBlocks(Canvas& canvas, const CZorvanDoc& doc) {
  Row(canvas, 1640, "成交量");
  const double volume = doc.quotes.volume[0];
  if (!(volume > 0.0)) return;
  ValueRow(canvas, 1660, "成交量:      ", volume);

  const FlowPane& f = doc.flow;
  Row(canvas, 3240, "EFI");
  ValueRow(canvas, 3260, "EFI MA(" + Field(doc, Param::EfiAverage) + "):  ", f.efiMa[0]);
  ValueRow(canvas, 3280, "EMA(" + Field(doc, Param::EfiSignal) + "):  ", f.efiSignal[0]);
  TrendRow(canvas, 3300, f.efiTrend);

  Row(canvas, 3820, "MFI");
  ValueRow(canvas, 3840, "MFI(" + Field(doc, Param::MfiPeriod) + "):  ", f.mfi[0]);
  ValueRow(canvas, 3860, "MFI MA(" + Field(doc, Param::MfiAverage) + "):  ", f.mfiMa[0]);
  TrendRow(canvas, 3880, f.mfiTrend);
  Row(canvas, 3920, "如果MFI > 80, 顶部");
  Row(canvas, 3940, "如果MFI < 20, 底部");

  const CompositesPane& c = doc.composites;
  Row(canvas, 4020, "OBV");
  ValueRow(canvas, 4040, "OBV:  ", c.obv[0], "%5.3g");
  ValueRow(canvas, 4060, "OBV MA(" + Field(doc, Param::ObvAverage) + "):  ", c.obvMa[0], "%5.3g");
  TrendRow(canvas, 4080, c.obvTrend);

  Row(canvas, 4220, "PVT");
  ValueRow(canvas, 4240, "PVT:  ", c.pvt[0], "%5.3g");
  ValueRow(canvas, 4260, "PVT MA(" + Field(doc, Param::PvtAverage) + "):  ", c.pvtMa[0], "%5.3g");
  TrendRow(canvas, 4280, c.pvtTrend);
}

// Vol_MA.a to Vol_MA.d, each only with a newest value.
void ReadoutColumn::PaintVolumeAverages(Canvas& canvas, const CZorvanDoc& doc) {
  static constexpr Param kFields[4] = {Param::VolMa1, Param::VolMa2, Param::VolMa3, Param::VolMa4};
  for (int k = 0; k < 4; ++k) {
    const double value = doc.averages.volMa[static_cast<std::size_t>(k)][0];
    if (value > 0.0) {
      ValueRow(canvas, 1680 + 20 * k, "Vol MA(" + Field(doc, kFields[k]) + "):  ", value);
    }
  }
}

void ReadoutColumn::PaintOscillators(Canvas& canvas, const CZorvanDoc& doc) {
  const OscillatorsPane& o = doc.oscillators;
  const FlowPane& f = doc.flow;
  Row(canvas, 1820, "MACD");
  ValueRow(
      canvas, 1840,
      "MACD(" + Field(doc, Param::MacdFast) + "," + Field(doc, Param::MacdSlow) + "):  ", o.dif[0]);
  ValueRow(canvas, 1860, "MACD EMA(" + Field(doc, Param::MacdSignal) + "):  ", o.dea[0]);
  ValueRow(canvas, 1880, "Divergence:   ", o.macdHist[0]);
  TrendRow(canvas, 1900, o.macdTrend);

  Row(canvas, 2040, "Stochastic Oscillator (KDJ)");
  ValueRow(
      canvas, 2060,
      "Fast %K(" + Field(doc, Param::SoWindow) + "," + Field(doc, Param::SoKSmoothing) + "):  ",
      o.stochK[0]);
  ValueRow(canvas, 2080, "Slow %D(" + Field(doc, Param::SoDSmoothing) + "):  ", o.stochD[0]);
  TrendRow(canvas, 2100, o.soTrend);

  Row(canvas, 2240, "RSI");
  ValueRow(canvas, 2260, "RSI(" + Field(doc, Param::RsiPeriod) + "):  ", o.rsi[0]);
  ValueRow(canvas, 2280, "RSI MA(" + Field(doc, Param::RsiAverage) + "):  ", o.rsiMa[0]);
  TrendRow(canvas, 2300, o.rsiTrend);
  Row(canvas, 2340, "如果RSI > 75, 顶部");
  Row(canvas, 2360, "如果RSI < 25, 底部");

  Row(canvas, 2440, "CCI");
  ValueRow(canvas, 2460, "CCI(" + Field(doc, Param::CciPeriod) + "):  ", f.cci[0]);
  ValueRow(canvas, 2480, "CCI MA(" + Field(doc, Param::CciAverage) + "):  ", f.cciMa[0]);
  TrendRow(canvas, 2500, f.cciTrend);
  Row(canvas, 2540, "如果 CCI > 100, 超买");
  Row(canvas, 2560, "如果 CCI < -100, 超卖");

  Row(canvas, 2640, "DMI");
  ValueRow(canvas, 2660, "DMI+(" + Field(doc, Param::DmiPeriod) + "):  ", f.diPlus[0]);
  ValueRow(canvas, 2680, "DMI-(" + Field(doc, Param::DmiPeriod) + "):  ", f.diMinus[0]);
  ValueRow(canvas, 2700, "ADX(" + Field(doc, Param::DmiPeriod) + "):   ", f.adx[0]);
  TrendRow(canvas, 2720, f.dmiTrend);

  ValueRow(canvas, 2840, "TXI:  ", o.txi[0]);
  Row(canvas, 2860,
      "TXI(" + Field(doc, Param::TxiAlpha) + "," + Field(doc, Param::TxiBeta) + "," +
          Field(doc, Param::TxiGamma) + "," + Field(doc, Param::TxiInputPeriod) + ")");
  TrendRow(canvas, 2900, o.txiTrend);

  Row(canvas, 3040, "ROC");
  ValueRow(canvas, 3060, "ROC(" + Field(doc, Param::RocPeriod) + "):  ", o.roc[0]);
  ValueRow(canvas, 3080, "ROC MA(" + Field(doc, Param::RocAverage) + "):  ", o.rocMa[0]);
  TrendRow(canvas, 3100, o.rocTrend);
}

void ReadoutColumn::PaintWmsAndPpo(Canvas& canvas, const CZorvanDoc& doc) {
  const OscillatorsPane& o = doc.oscillators;
  Row(canvas, 3440, "William's %R (WMS)");
  ValueRow(canvas, 3460,
           "WMS(" + Field(doc, Param::WmsWindow) + "," + Field(doc, Param::WmsLower) + "," +
               Field(doc, Param::WmsUpper) + "):  ",
           o.wms[0]);
  TrendRow(canvas, 3480, o.wmsTrend);
  Row(canvas, 3520, "如果 WMS > -20, 超买");
  Row(canvas, 3540, "如果 WMS < -80, 超卖");

  const CompositesPane& c = doc.composites;
  Row(canvas, 3640, "PPO");
  ValueRow(
      canvas, 3660,
      "PPO(" + Field(doc, Param::PpoFast) + "," + Field(doc, Param::PpoSlow) + "):  ", c.ppo[0]);
  ValueRow(canvas, 3680, "PPO EMA(" + Field(doc, Param::PpoSignal) + "):  ", c.ppoSignal[0]);
  TrendRow(canvas, 3700, c.ppoTrend);
}

}  // namespace tarvex
