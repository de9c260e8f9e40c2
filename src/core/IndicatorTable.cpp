#include "core/IndicatorTable.h"

#include <algorithm>

namespace tarvex {

namespace {

using Kind = GridAxis::Kind;

// ---- grids ----

constexpr GridAxis Axis(Param field, std::initializer_list<GridRange> ranges) {
  GridAxis axis;
  axis.field = field;
  std::size_t k = 0;
  for (const GridRange& r : ranges) axis.ranges[k++] = r;
  return axis;
}

// Values from `offset` above parameter `reference` up to `to` in steps of `step`.
constexpr GridAxis Following(Param field, int reference, int offset, int to, int step) {
  GridAxis axis;
  axis.field = field;
  axis.kind = Kind::Follows;
  axis.reference = reference;
  axis.ranges[0] = {offset, to, step};
  return axis;
}

// The single value `mirror` minus parameter `reference`.
constexpr GridAxis Mirroring(Param field, int reference, int mirror) {
  GridAxis axis;
  axis.field = field;
  axis.kind = Kind::Mirrors;
  axis.reference = reference;
  axis.mirror = mirror;
  return axis;
}

constexpr Grid MakeGrid(std::initializer_list<GridAxis> axes) {
  Grid grid;
  for (const GridAxis& axis : axes) grid.axes[static_cast<std::size_t>(grid.axisCount++)] = axis;
  return grid;
}

constexpr Grid Ascending(Grid grid, bool secondOuter) {
  grid.firstBelowSecond = true;
  grid.secondOuter = secondOuter;
  return grid;
}

constexpr Grid StartingFrom(Grid grid, double score) {
  grid.startScore = score;
  return grid;
}

constexpr Grid AlsoPublishing(Grid grid, Param field) {
  grid.alsoPublishes = field;
  return grid;
}

// ROC, EFI and MFI search the same periods and averages.
constexpr GridAxis FlowPeriod(Param field) {
  return Axis(field, {{4, 14, 1}, {16, 30, 2}});
}
constexpr GridAxis FlowAverage(Param field) {
  return Axis(field, {{3, 9, 1}, {11, 17, 2}});
}

// MACD periods are searched more finely below 10 bars; the fast period's range depends on the
// slow one, so the slow period is the outer loop.
constexpr Grid kMacdGrid = Ascending(MakeGrid({Axis(Param::MacdFast, {{3, 9, 1}, {11, 19, 2}}),
                                               Axis(Param::MacdSlow, {{4, 9, 1}, {11, 37, 2}})}),
                                     true);

// ---- columns of the optimal-parameter file ----

constexpr OptimalField kMaColumns[] = {{Param::Ma1, "MA1"}, {Param::Ma2, "MA2"}};
constexpr OptimalField kItaColumns[] = {{Param::ItaT3Period, "ITA1"},
                                        {Param::ItaSmoothWindow, "ITA2"},
                                        {Param::ItaConfirmWindow, "ITA3"}};
constexpr OptimalField kMacdColumns[] = {{Param::MacdFast, "MACD1"}, {Param::MacdSlow, "MACD2"}};
constexpr OptimalField kSoColumns[] = {
    {Param::SoWindow, "SO1"}, {Param::SoKSmoothing, "SO2"}, {Param::SoDSmoothing, "SO3"}};
constexpr OptimalField kRsiColumns[] = {{Param::RsiPeriod, "RSI1"}, {Param::RsiAverage, "RSI2"}};
constexpr OptimalField kCciColumns[] = {{Param::CciPeriod, "CCI1"}, {Param::CciAverage, "CCI2"}};
constexpr OptimalField kDmiColumns[] = {{Param::DmiPeriod, "DMI"}};
constexpr OptimalField kTxiColumns[] = {{Param::TxiAlpha, "TXI1"},
                                        {Param::TxiBeta, "TXI2"},
                                        {Param::TxiGamma, "TXI3", true},
                                        {Param::TxiInputPeriod, "TXI4", true}};
constexpr OptimalField kRocColumns[] = {{Param::RocPeriod, "ROC1"}, {Param::RocAverage, "ROC2"}};
constexpr OptimalField kEfiColumns[] = {{Param::EfiAverage, "EFI1"}, {Param::EfiSignal, "EFI2"}};
constexpr OptimalField kWmsColumns[] = {
    {Param::WmsWindow, "WMS1"}, {Param::WmsLower, "WMS2"}, {Param::WmsUpper, "WMS3"}};
constexpr OptimalField kPpoColumns[] = {
    {Param::PpoFast, "PPO1"}, {Param::PpoSlow, "PPO2"}, {Param::PpoSignal, "PPO3"}};
constexpr OptimalField kMfiColumns[] = {{Param::MfiPeriod, "MFI1"}, {Param::MfiAverage, "MFI2"}};
constexpr OptimalField kObvColumns[] = {{Param::ObvAverage, "OBV"}};
constexpr OptimalField kPvtColumns[] = {{Param::PvtAverage, "PVT"}};
constexpr OptimalField kBbiColumns[] = {{Param::BbiShort, "BBI1"}, {Param::BbiLong, "BBI2"}};

// ---- levels of the newest bar ----

// RSI and MFI are read against a top and a bottom, CCI and Williams %R against overbought and
// oversold levels.
constexpr Level Top(double value) {
  return {value, std::nullopt, "顶部", "t."};
}
constexpr Level Bottom(double value) {
  return {value, std::nullopt, "底部", ".b"};
}
constexpr Level Overbought(double value, std::optional<Param> field = std::nullopt) {
  return {value, field, "超买", "ob."};
}
constexpr Level Oversold(double value, std::optional<Param> field = std::nullopt) {
  return {value, field, "超卖", ".os"};
}

constexpr Levels kRsiLevels = {0, Top(75), Bottom(25), 1};
constexpr Levels kCciLevels = {0, Overbought(100), Oversold(-100), 3};
constexpr Levels kWmsLevels = {0, Overbought(-20, Param::WmsUpper), Oversold(-80, Param::WmsLower),
                               5};
constexpr Levels kMfiLevels = {0, Top(80), Bottom(20), 7};

// clang-format off
const std::array<IndicatorRow, kIndicatorCount> kRows = {{
    {IndicatorId::Ma, "MA", "ma", "MA", "MA.a.b", "EMA", false, 11, 11,
     Ascending(MakeGrid({Axis(Param::Ma1, {{1, 16, 1}, {18, 40, 2}}),
                         Axis(Param::Ma2, {{2, 16, 1}, {18, 42, 2}})}), false), kMaColumns},
    {IndicatorId::Ita, "ITA", "ita", "ITA", "ITA", "ITA", false, 12, 12,
     MakeGrid({Axis(Param::ItaT3Period, {{1, 7, 1}, {8, 38, 10}, {50, 50, 1}, {75, 100, 25}}),
               Axis(Param::ItaSmoothWindow, {{3, 11, 1}, {12, 40, 2}}),
               Axis(Param::ItaConfirmWindow, {{4, 8, 1}, {10, 30, 2}})}), kItaColumns},
    {IndicatorId::Macd, "MACD", "macd", "MACD", "MACD", "MACD", false, 14, 15, kMacdGrid,
     kMacdColumns},
    {IndicatorId::So, "SO", "so", "&nbsp;SO&nbsp;", "SO", "SO", false, 15, 16,
     MakeGrid({Axis(Param::SoWindow, {{3, 14, 1}, {16, 30, 2}}),
               Axis(Param::SoKSmoothing, {{1, 9, 1}, {11, 17, 2}}),
               Axis(Param::SoDSmoothing, {{3, 9, 1}, {11, 17, 2}})}), kSoColumns},
    {IndicatorId::Rsi, "RSI", "rsi", "RSI", "RSI", "RSI", false, 16, 17,
     MakeGrid({Axis(Param::RsiPeriod, {{4, 14, 1}, {16, 28, 2}}),
               Axis(Param::RsiAverage, {{2, 14, 1}, {16, 20, 2}})}), kRsiColumns, &kRsiLevels},
    {IndicatorId::Cci, "CCI", "cci", "CCI", "CCI", "CCI", false, 17, 18,
     MakeGrid({Axis(Param::CciPeriod, {{4, 29, 1}}), Axis(Param::CciAverage, {{3, 19, 1}})}),
     kCciColumns, &kCciLevels},
    {IndicatorId::Dmi, "DMI", "dmi", "DMI", "DMI", "DMI", false, 18, 19,
     MakeGrid({Axis(Param::DmiPeriod, {{3, 14, 1}, {16, 28, 2}})}), kDmiColumns},
    {IndicatorId::Txi, "TXI", "txi", "TXI", "TXI", "TXI", false, 19, 20,
     AlsoPublishing(StartingFrom(MakeGrid({Axis(Param::TxiAlpha, {{920, 980, 20}, {1030, 1330, 50}}),
                                           Axis(Param::TxiBeta, {{500, 800, 100}, {1100, 3800, 300}}),
                                           Axis(Param::TxiGamma, {{1200, 5200, 500}})}), -100000),
                    Param::TxiInputPeriod), kTxiColumns},
    {IndicatorId::Roc, "ROC", "roc", "ROC", "ROC", "ROC", false, 20, 21,
     MakeGrid({FlowPeriod(Param::RocPeriod), FlowAverage(Param::RocAverage)}), kRocColumns},
    {IndicatorId::Efi, "EFI", "efi", "EFI", "EFI", "EFI", true, 26, 22,
     MakeGrid({FlowPeriod(Param::EfiAverage), FlowAverage(Param::EfiSignal)}), kEfiColumns},
    {IndicatorId::Wms, "WMS", "wms", "WMS", "WMS", "WMS", false, 21, 23,
     MakeGrid({Axis(Param::WmsWindow, {{4, 11, 1}, {13, 37, 2}}),
               Axis(Param::WmsLower, {{-95, -50, 3}}),
               Mirroring(Param::WmsUpper, 1, -100)}), kWmsColumns, &kWmsLevels},
    {IndicatorId::Ppo, "PPO", "ppo", "PPO", "PPO", "PPO", false, 27, 24,
     MakeGrid({Axis(Param::PpoFast, {{2, 14, 2}}),
               Following(Param::PpoSlow, 0, 1, 19, 2),
               Axis(Param::PpoSignal, {{2, 14, 2}})}), kPpoColumns},
    {IndicatorId::Mfi, "MFI", "mfi", "MFI", "MFI", "MFI", true, 22, 25,
     MakeGrid({FlowPeriod(Param::MfiPeriod), FlowAverage(Param::MfiAverage)}), kMfiColumns,
     &kMfiLevels},
    {IndicatorId::Obv, "OBV", "obv", "OBV", "OBV", "OBV", true, 23, 26,
     MakeGrid({Axis(Param::ObvAverage, {{2, 39, 1}})}), kObvColumns},
    {IndicatorId::Pvt, "PVT", "pvt", "PVT", "PVT", "PVT", true, 24, 27,
     MakeGrid({Axis(Param::PvtAverage, {{4, 39, 1}})}), kPvtColumns},
    {IndicatorId::Bbi, "BBI", "bbi", "BBI", "BBI", "", false, 13, 9,
     MakeGrid({Axis(Param::BbiShort, {{1, 14, 1}}), Following(Param::BbiLong, 0, 1, 19, 1)}),
     kBbiColumns},
    {IndicatorId::Bollinger, "BB", "", "", "BB", "", false, 0, 13, Grid{}, {}},
    {IndicatorId::Envelope, "MA Env.", "", "", "MA Env.", "", false, 0, 14, Grid{}, {}},
}};
// clang-format on

}  // namespace

const IndicatorRow& RowOf(IndicatorId id) {
  return kRows[static_cast<std::size_t>(id)];
}

const std::array<IndicatorRow, kIndicatorCount>& IndicatorRows() {
  return kRows;
}

const std::array<IndicatorId, kIndicatorCount>& SignalRowOrder() {
  static const std::array<IndicatorId, kIndicatorCount> order = [] {
    std::array<IndicatorId, kIndicatorCount> ids{};
    std::transform(kRows.begin(), kRows.end(), ids.begin(),
                   [](const IndicatorRow& row) { return row.id; });
    std::sort(ids.begin(), ids.end(), [](IndicatorId a, IndicatorId b) {
      return RowOf(a).signalRow < RowOf(b).signalRow;
    });
    return ids;
  }();
  return order;
}

IndicatorId BackTestedIndicator(int number) {
  if (number < 0 || number >= kBackTestedIndicators) return IndicatorId::Bbi;
  return static_cast<IndicatorId>(number);
}

}  // namespace tarvex
