#include "signals/TaSummary.h"

#include "candles/CandlestickPane.h"
#include "core/AnalysisPane.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "core/Trend.h"
#include "indicators/IndicatorOutputs.h"
#include "indicators/IndicatorSet.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Text.h"
#include "signals/SignalInputs.h"

namespace tarvex {

namespace {

constexpr std::size_t At(int cell) {
  return static_cast<std::size_t>(cell);
}

// Main columns of a row.
enum Column {
  kSymbolColumn = 1,
  kQuoteColumn = 2,
  kDateColumn = 3,
  kAdvanceColumn = 4,
  kDeclineColumn = 5,
  kBuyColumn = 6,
  kSellColumn = 7,
  kBullishColumn = 8,
  kBearishColumn = 10,
  // Columns 11 to 24, 26 and 27 hold the indicators' cells (the table's summary columns).
  kCandleColumn = 25,
};

// The level marks of the newest bar stand in pairs of extra cells of the sell-marker grid (the
// upper mark, then the lower one), from the upper mark's cell of the indicator's levels.
int UpperMarkCell(IndicatorId id) {
  const Levels* levels = RowOf(id).levels;
  return levels ? levels->markCell : 0;
}

// A level as the TA summary reads it: from the parameter set where the set holds it.
double LevelIn(const AnalysisPane& q, const Level& level) {
  return level.field ? IntParam(q, *level.field) : level.value;
}

// Extra cells: 0 to 16 the back-test gains, 17 the parameter-set label.
constexpr int kGainCells = 17;
constexpr int kLabelCell = 17;

std::string BuyMarker(int count) {
  return Format("%3u", static_cast<unsigned>(count)) + ".";
}

std::string SellMarker(int count) {
  return "." + Format("%3u", static_cast<unsigned>(count));
}

// Main columns of the figures in the page's order.
constexpr std::array<int, SummaryRow::kFigures> kFigureColumns = {
    kSymbolColumn, kQuoteColumn, kDateColumn,    kAdvanceColumn, kDeclineColumn,
    kBuyColumn,    kSellColumn,  kBullishColumn, kBearishColumn, kCandleColumn};

}  // namespace

const std::array<const char*, SummaryRow::kFigures> SummaryRow::kFigureHeadings = {
    "Symbol",  "&nbsp;Quote&nbsp;", "&nbsp;&nbsp;Date&nbsp;&nbsp;",
    "Advance", "Decline",           "Buy",
    "Sell",    "Bullish",           "Bearish",
    "Candle"};

void TASummaryPane::Prepare() {
  for (int r = 0; r < kKeys; ++r) ClearRow(r);
}

void TASummaryPane::ClearRow(int r) {
  if (r < 0 || r >= kKeys) return;
  for (auto* grid : {&summary, &buyMarks, &sellMarks})
    for (int c = 0; c < kColumns; ++c) {
      (*grid)[At(Main(r, c))].clear();
      (*grid)[At(Extra(r, c))].clear();
    }
  sortKeys[At(r)].clear();
  rowIndex[At(r)] = kNoRow;
}

void TASummaryPane::CollectRow(const SignalInputs& run, int r) {
  if (r < 0 || r >= kSlots) return;
  if (!run.historyLoaded) return;
  const AnalysisPane& q = run.quotes;
  const auto& co = run.indicators.composites;
  summary[At(Main(r, kSymbolColumn))] = run.label;

  if (q.adjClose[0] > 0) {
    auto set = [&](int column, std::string text) {
      summary[At(Main(r, column))] = std::move(text);
    };
    set(kQuoteColumn, Format("%6.6g", q.adjClose[0]));
    set(kDateColumn, Format("%12s", q.dates[0].c_str()));
    set(kAdvanceColumn, co.bullPctText);
    set(kDeclineColumn, co.bearPctText);
    set(kBuyColumn, Format("%3u", static_cast<unsigned>(co.buyTodayTotal)));
    set(kSellColumn, Format("%3u", static_cast<unsigned>(co.sellTodayTotal)));
    set(kBullishColumn, co.upCountText);
    set(kBearishColumn, co.downCountText);
    set(kCandleColumn, run.candles.patternTrend[0] ? run.candles.patternTrend[0] : "");

    for (IndicatorId id : kSummaryOrder) {
      const IndicatorRow& row = RowOf(id);
      const IndicatorSteps& steps = StepsOf(id);
      const SignalList& list = steps.signals(run.indicators);
      const char* trend = steps.trend(run.indicators);
      set(row.summaryColumn, trend ? trend : kTrendNone);
      buyMarks[At(Main(r, row.summaryColumn))] = BuyMarker(list.buyTodayCount);
      sellMarks[At(Main(r, row.summaryColumn))] = SellMarker(list.sellTodayCount);
    }

    // Level marks of the newest bar: at or above the upper level, else at or below the lower.
    for (const IndicatorRow& row : IndicatorRows()) {
      if (!row.levels) continue;
      const Levels& levels = *row.levels;
      const double value = NewestLevelledValue(run.indicators, row);
      if (value >= LevelIn(q, levels.upper))
        sellMarks[At(Extra(r, levels.markCell))] = levels.upper.mark;
      else if (value <= LevelIn(q, levels.lower))
        sellMarks[At(Extra(r, levels.markCell + 1))] = levels.lower.mark;
    }
  }

  // Numbers lose their padding; a marker keeps only its point and a non-zero count.
  for (int c = 0; c < kSlots; ++c) {
    summary[At(Main(r, c))] = RemoveChar(summary[At(Main(r, c))], ' ');
    for (auto* grid : {&buyMarks, &sellMarks}) {
      std::string& cell = (*grid)[At(Main(r, c))];
      cell = RemoveChar(RemoveChar(cell, ' '), '0');
    }
  }

  for (int k = 0; k < kGainCells; ++k) summary[At(Extra(r, k))] = run.backTestSummary[At(k)][1];
  summary[At(Extra(r, kLabelCell))] = run.multiLength ? "AIO" : run.parameterSetName;
  rowIndex[At(r)] = r;
  sortKeys[At(r)] = summary[At(Main(r, kAdvanceColumn))];
}

void TASummaryPane::Sort() {
  ExchangeSortHighestFirst(sortKeys, rowIndex, kSlots);
}

int TASummaryPane::RowCount(bool multiLength) const {
  if (multiLength) return kQuoteCounts;
  int n = 0;
  for (int i = 0; i < kSlots; ++i)
    if (sortKeys[At(i)] > "0") ++n;
  return n;
}

SummaryRow TASummaryPane::Row(int r) const {
  SummaryRow row;
  if (r < 0 || r >= kKeys) return row;
  for (int f = 0; f < SummaryRow::kFigures; ++f)
    row.figures[At(f)] = summary[At(Main(r, kFigureColumns[At(f)]))];
  for (std::size_t k = 0; k < kSummaryOrder.size(); ++k) {
    const IndicatorId id = kSummaryOrder[k];
    const int cell = Main(r, RowOf(id).summaryColumn);
    std::string& shown = row.indicators[k];
    shown = buyMarks[At(cell)] + summary[At(cell)] + sellMarks[At(cell)];
    // RSI, CCI, WMS and MFI are framed by their level marks.
    if (const int upper = UpperMarkCell(id); upper != 0)
      shown = sellMarks[At(Extra(r, upper))] + shown + sellMarks[At(Extra(r, upper + 1))];
    row.gains[k] = summary[At(Extra(r, SummaryRowOf(id)))];
  }
  row.parameters = summary[At(Extra(r, kLabelCell))];
  return row;
}

}  // namespace tarvex
