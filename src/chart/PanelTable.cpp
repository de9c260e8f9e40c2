#include "chart/PanelTable.h"

#include <algorithm>
#include <vector>

#include "indicators/IndicatorSet.h"

namespace tarvex {
namespace {

// Each panel starts where its block of the readout column starts; BBI sits between the quote
// header and the first price panel, ITA between the two price panels.
constexpr int kPanelHeight = 120;
constexpr int kBbiPanelHeight = 100;
constexpr std::size_t kPlacements = 3;

using namespace readout;

#define TARVEX_LINE(pane, line) [](const IndicatorSet& set) -> const Line& { return set.pane.line; }

// clang-format off
const PanelSpec kPanels[] = {
    {IndicatorId::Bbi, "上涨趋势统计(BBI)", "BBI", 140, kBbiPanelHeight, Placement::AboveFirstPrice,
     std::nullopt, 0,
     {{{TARVEX_LINE(composites, bbiVote), Hue::Olive},
       {TARVEX_LINE(composites, bbiShort), Hue::LightGreen},
       {TARVEX_LINE(composites, bbiLong), Hue::Violet}}},
     {{{Hue::Olive, "BBI"},
       {Hue::LightGreen, "EMA(#) of BBI", {Param::BbiShort}},
       {Hue::Violet, "EMA(#) of BBI", {Param::BbiLong}}}},
     {Value("BBI:   ", {}, TARVEX_LINE(composites, bbiVote), "%3.3g"),
      Value("BBI MA(#):   ", {Param::BbiShort}, TARVEX_LINE(composites, bbiShort), "%3.3g"),
      Value("BBI MA(#):   ", {Param::BbiLong}, TARVEX_LINE(composites, bbiLong), "%3.3g"),
      Trend()}},
    {IndicatorId::Ita, "智能技术分析(ITA)", "ITA", 1060, kPanelHeight, Placement::BetweenPrices,
     std::nullopt, 0,
     {{{TARVEX_LINE(composites, ita), Hue::Blue}}},
     {{{Hue::Blue, "ITA(#,#,#)",
        {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}}}},
     {Heading("ITA(#,#,#)", {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}),
      Trend()}},
    {IndicatorId::Macd, "平滑异同平均线(Moving Average Convergence/Divergence)MACD", "MACD", 1820,
     kPanelHeight, Placement::Lower, PrintGroup::MacdSoRsi, 0,
     {{{TARVEX_LINE(oscillators, macdHist), Hue::Violet, true, 2},
       {TARVEX_LINE(oscillators, dea), Hue::Red, false, 1},
       {TARVEX_LINE(oscillators, dif), Hue::Blue, false, 0}}},
     {{{Hue::Blue, "MACD(#,#)", {Param::MacdFast, Param::MacdSlow}},
       {Hue::Red, "MACD EMA(#)", {Param::MacdSignal}},
       {Hue::Violet, "Divergence"}}},
     {Heading("MACD"),
      Value("MACD(#,#):  ", {Param::MacdFast, Param::MacdSlow}, TARVEX_LINE(oscillators, dif)),
      Value("MACD EMA(#):  ", {Param::MacdSignal}, TARVEX_LINE(oscillators, dea)),
      Value("Divergence:   ", {}, TARVEX_LINE(oscillators, macdHist)),
      Trend()}},
    // %J has no legend entry; it is drawn in blue.
    {IndicatorId::So, "随机摆动指标(Stochastic Oscillator)KDJ", "SO (KDJ)", 2040, kPanelHeight,
     Placement::Lower, PrintGroup::MacdSoRsi, 0,
     {{{TARVEX_LINE(oscillators, stochK), Hue::Violet},
       {TARVEX_LINE(oscillators, stochD), Hue::Green},
       {TARVEX_LINE(oscillators, stochJ), Hue::Blue, false, -1, "%J"}}},
     {{{Hue::Violet, "Fast %K(#,#)", {Param::SoWindow, Param::SoKSmoothing}},
       {Hue::Green, "Slow %D(#)", {Param::SoDSmoothing}}}},
     {Heading("Stochastic Oscillator (KDJ)"),
      Value("Fast %K(#,#):  ", {Param::SoWindow, Param::SoKSmoothing},
            TARVEX_LINE(oscillators, stochK)),
      Value("Slow %D(#):  ", {Param::SoDSmoothing}, TARVEX_LINE(oscillators, stochD)),
      Trend()}},
    {IndicatorId::Rsi, "相对强弱指标(Relative Strength Index)RSI", "RSI", 2240, kPanelHeight,
     Placement::Lower, PrintGroup::MacdSoRsi, 0,
     {{{TARVEX_LINE(oscillators, rsi), Hue::Green},
       {TARVEX_LINE(oscillators, rsiMa), Hue::Orange}}},
     {{{Hue::Green, "RSI(#)", {Param::RsiPeriod}},
       {Hue::Orange, "RSI MA(#)", {Param::RsiAverage}}}},
     {Heading("RSI"),
      Value("RSI(#):  ", {Param::RsiPeriod}, TARVEX_LINE(oscillators, rsi)),
      Value("RSI MA(#):  ", {Param::RsiAverage}, TARVEX_LINE(oscillators, rsiMa)),
      Trend(), Empty(),
      Hint("如果RSI > ", &Levels::upper),
      Hint("如果RSI < ", &Levels::lower)}},
    {IndicatorId::Cci, "商品通道指标(Commodity Channel Index)CCI", "CCI", 2440, kPanelHeight,
     Placement::Lower, PrintGroup::CciDmiTxi, 0,
     {{{TARVEX_LINE(flow, cci), Hue::Blue}, {TARVEX_LINE(flow, cciMa), Hue::Green}}},
     {{{Hue::Blue, "CCI(#)", {Param::CciPeriod}},
       {Hue::Green, "CCI MA(#)", {Param::CciAverage}}}},
     {Heading("CCI"),
      Value("CCI(#):  ", {Param::CciPeriod}, TARVEX_LINE(flow, cci)),
      Value("CCI MA(#):  ", {Param::CciAverage}, TARVEX_LINE(flow, cciMa)),
      Trend(), Empty(),
      Hint("如果 CCI > ", &Levels::upper),
      Hint("如果 CCI < ", &Levels::lower)}},
    {IndicatorId::Dmi, "动向指标(Directional Movement Index)DMI", "DMI", 2640, kPanelHeight,
     Placement::Lower, PrintGroup::CciDmiTxi, 36,
     {{{TARVEX_LINE(flow, diPlus), Hue::Blue},
       {TARVEX_LINE(flow, diMinus), Hue::Red},
       {TARVEX_LINE(flow, adx), Hue::BrightGreen}}},
     {{{Hue::Blue, "DMI+(#)", {Param::DmiPeriod}},
       {Hue::Red, "DMI-(#)", {Param::DmiPeriod}},
       {Hue::BrightGreen, "ADX(#)", {Param::DmiPeriod}}}},
     {Heading("DMI"),
      Value("DMI+(#):  ", {Param::DmiPeriod}, TARVEX_LINE(flow, diPlus)),
      Value("DMI-(#):  ", {Param::DmiPeriod}, TARVEX_LINE(flow, diMinus)),
      Value("ADX(#):   ", {Param::DmiPeriod}, TARVEX_LINE(flow, adx)),
      Trend()}},
    {IndicatorId::Txi, "Tarvex指标TXI", "TXI", 2840, kPanelHeight, Placement::Lower,
     PrintGroup::CciDmiTxi, 0,
     {{{TARVEX_LINE(oscillators, txi), Hue::Violet}}},
     {{{Hue::Violet, "TXI(#,#,#,#)",
        {Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma, Param::TxiInputPeriod}}}},
     {Value("TXI:  ", {}, TARVEX_LINE(oscillators, txi)),
      Heading("TXI(#,#,#,#)",
              {Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma, Param::TxiInputPeriod}),
      Empty(), Trend()}},
    {IndicatorId::Roc, "价格变动率(Price Rate-of-Change)ROC", "ROC", 3040, kPanelHeight,
     Placement::Lower, PrintGroup::RocEfi, 0,
     {{{TARVEX_LINE(oscillators, roc), Hue::Blue},
       {TARVEX_LINE(oscillators, rocMa), Hue::Orange}}},
     {{{Hue::Blue, "ROC(#)", {Param::RocPeriod}},
       {Hue::Orange, "ROC MA(#)", {Param::RocAverage}}}},
     {Heading("ROC"),
      Value("ROC(#):  ", {Param::RocPeriod}, TARVEX_LINE(oscillators, roc)),
      Value("ROC MA(#):  ", {Param::RocAverage}, TARVEX_LINE(oscillators, rocMa)),
      Trend()}},
    {IndicatorId::Efi, "爱德劲道指标(Elder Force Index)EFI", "EFI", 3240, kPanelHeight,
     Placement::Lower, PrintGroup::RocEfi, 21,
     {{{TARVEX_LINE(flow, efiMa), Hue::Blue}, {TARVEX_LINE(flow, efiSignal), Hue::DarkRed}}},
     {{{Hue::Blue, "EFI MA(#)", {Param::EfiAverage}},
       {Hue::DarkRed, "EMA(#) of EFI MA(#)", {Param::EfiSignal, Param::EfiAverage}}}},
     {Heading("EFI"),
      Value("EFI MA(#):  ", {Param::EfiAverage}, TARVEX_LINE(flow, efiMa)),
      Value("EMA(#):  ", {Param::EfiSignal}, TARVEX_LINE(flow, efiSignal)),
      Trend()}},
    {IndicatorId::Wms, "威廉指标(William's %R)WMS", "WMS", 3440, kPanelHeight, Placement::Lower,
     PrintGroup::WmsPpoMfi, 0,
     {{{TARVEX_LINE(oscillators, wms), Hue::LightGreen}}},
     {{{Hue::LightGreen, "WMS(#,#,#)", {Param::WmsWindow, Param::WmsLower, Param::WmsUpper}}}},
     {Heading("William's %R (WMS)"),
      Value("WMS(#,#,#):  ", {Param::WmsWindow, Param::WmsLower, Param::WmsUpper},
            TARVEX_LINE(oscillators, wms)),
      Trend(), Empty(),
      Hint("如果 WMS > ", &Levels::upper),
      Hint("如果 WMS < ", &Levels::lower)}},
    {IndicatorId::Ppo, "价格摆幅指标(Percentage Price Oscillator)PPO", "PPO", 3640, kPanelHeight,
     Placement::Lower, PrintGroup::WmsPpoMfi, 0,
     {{{TARVEX_LINE(ppo, line), Hue::Blue},
       {TARVEX_LINE(ppo, signal), Hue::Red},
       {TARVEX_LINE(ppo, hist), Hue::Violet}}},
     {{{Hue::Blue, "PPO(#,#)", {Param::PpoFast, Param::PpoSlow}},
       {Hue::Red, "PPO EMA(#)", {Param::PpoSignal}},
       {Hue::Violet, "PPO - (PPO EMA)"}}},
     {Heading("PPO"),
      Value("PPO(#,#):  ", {Param::PpoFast, Param::PpoSlow}, TARVEX_LINE(ppo, line)),
      Value("PPO EMA(#):  ", {Param::PpoSignal}, TARVEX_LINE(ppo, signal)),
      Trend()}},
    {IndicatorId::Mfi, "资金流量指标(Money Flow Index)MFI", "MFI", 3820, kPanelHeight,
     Placement::Lower, PrintGroup::WmsPpoMfi, 0,
     {{{TARVEX_LINE(flow, mfi), Hue::Blue}, {TARVEX_LINE(flow, mfiMa), Hue::Violet}}},
     {{{Hue::Blue, "MFI(#)", {Param::MfiPeriod}},
       {Hue::Violet, "MFI MA(#)", {Param::MfiAverage}}}},
     {Heading("MFI"),
      Value("MFI(#):  ", {Param::MfiPeriod}, TARVEX_LINE(flow, mfi)),
      Value("MFI MA(#):  ", {Param::MfiAverage}, TARVEX_LINE(flow, mfiMa)),
      Trend(), Empty(),
      Hint("如果MFI > ", &Levels::upper),
      Hint("如果MFI < ", &Levels::lower)}},
    {IndicatorId::Obv, "成交量净额指标(On Balance Volume)OBV", "OBV", 4020, kPanelHeight,
     Placement::Lower, PrintGroup::ObvPvt, 7,
     {{{TARVEX_LINE(composites, obv), Hue::Red},
       {TARVEX_LINE(composites, obvMa), Hue::Green}}},
     {{{Hue::Red, "OBV"}, {Hue::Green, "OBV MA(#)", {Param::ObvAverage}}}},
     {Heading("OBV"),
      Value("OBV:  ", {}, TARVEX_LINE(composites, obv), "%5.3g"),
      Value("OBV MA(#):  ", {Param::ObvAverage}, TARVEX_LINE(composites, obvMa), "%5.3g"),
      Trend()}},
    {IndicatorId::Pvt, "价量趋势指标(Price & Volume Trend)PVT", "PVT", 4220, kPanelHeight,
     Placement::Lower, PrintGroup::ObvPvt, 7,
     {{{TARVEX_LINE(composites, pvt), Hue::Violet},
       {TARVEX_LINE(composites, pvtMa), Hue::Blue}}},
     {{{Hue::Violet, "PVT"}, {Hue::Blue, "PVT MA(#)", {Param::PvtAverage}}}},
     {Heading("PVT"),
      Value("PVT:  ", {}, TARVEX_LINE(composites, pvt), "%5.3g"),
      Value("PVT MA(#):  ", {Param::PvtAverage}, TARVEX_LINE(composites, pvtMa), "%5.3g"),
      Trend()}},
};
// clang-format on

#undef TARVEX_LINE

// The panels of each placement, top to bottom.
std::array<std::vector<IndicatorId>, kPlacements> OrderByTop() {
  std::vector<const PanelSpec*> panels;
  for (const PanelSpec& spec : kPanels) panels.push_back(&spec);
  std::stable_sort(panels.begin(), panels.end(),
                   [](const PanelSpec* a, const PanelSpec* b) { return a->top < b->top; });
  std::array<std::vector<IndicatorId>, kPlacements> orders;
  for (const PanelSpec* spec : panels)
    orders[static_cast<std::size_t>(spec->placement)].push_back(spec->id);
  return orders;
}

}  // namespace

const PanelSpec* PanelOf(IndicatorId id) {
  for (const PanelSpec& spec : kPanels)
    if (spec.id == id) return &spec;
  return nullptr;
}

std::span<const IndicatorId> PanelsAt(Placement placement) {
  static const std::array<std::vector<IndicatorId>, kPlacements> kOrders = OrderByTop();
  return kOrders[static_cast<std::size_t>(placement)];
}

}  // namespace tarvex
