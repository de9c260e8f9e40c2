#include "indicators/ChartTypesPane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/AnalysisPane.h"
#include "core/ExtraParameterFields.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"

namespace tarvex {

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNumbers[12] = {"1", "2", "3", "4",  "5",  "6",
                                           "7", "8", "9", "10", "11", "12"};

// EquiVolume: boxes start below this bar; volume sums cover the 100 newest bars.
constexpr int kBoxStartLimit = 380;
constexpr int kLastBoxBar = 398;
constexpr int kVolumeBars = 100;
// Averages over the units are computed for unit indices below this; scans look at 2800 units.
constexpr int kAverageUnits = 2500;
constexpr int kScanUnits = 2800;
constexpr int kMaxUnitSignals = 388;
constexpr int kMaxMonthLabels = 89;
// Month labels of the units closer together than this are shortened to one letter.
constexpr int kLabelSpacing = 6;
// A volume that is a huge multiple of the newest 100 bars' volume would overflow the unit
// counts; one bar never counts for more than this many units (far beyond the unit capacity).
constexpr double kMaxUnitsPerBar = 1e6;

// Point and Figure: cells are written downwards from this position.
constexpr int kFirstCell = 780;
constexpr int kMaxColumn = 781;
constexpr int kRestartBars = 100;
constexpr double kMaxBoxesPerMove = 2e9;

constexpr double kFixedVolumeFactor = 0.618;

enum class Column { kNone, kX, kO };

// The bar count, held within the capacity of the series whatever a loader left there.
int BarCount(const AnalysisPane& q) {
  return UsableBars(q.barCount);
}

// Averaging periods the helpers can work with: below 1 the average is undefined, above the
// capacity no start bar can reach back far enough (and n - p would overflow for huge p).
bool PeriodUsable(int p) {
  return p >= 1 && p <= kMaxBars;
}

// T3, GMMA and Heiken-Ashi: the line crossing its smoothing, looked for on every bar but the
// oldest 5 beyond the smoothing's period, kept within the bars; the signal is drawn on the
// reference line, and none of these rules adds to a score.
constexpr CrossingRule ChartTypeCrossing(Extra period) {
  const CrossingSide side = {Touch::Older,
                             {.extra = period, .margin = 5, .clamp = BoundClamp::WithinBars},
                             PriceAt::ReferenceAtBar};
  return {side, side, 0.0, Settle::Never, TrendRule::LineAbove};
}
constexpr CrossingRule kT3Crossing = ChartTypeCrossing(Extra::T3OfT3Period);
constexpr CrossingRule kGmmaCrossing = ChartTypeCrossing(Extra::Gmma12);
constexpr CrossingRule kHeikenAshiCrossing = ChartTypeCrossing(Extra::HeikenAshiT3);

// A bar index derived from a period, held within -1..n-1 (-1: no bar) so that a period of any
// value neither overflows nor reaches past the series.
int InSeries(int n, long long bar) {
  return static_cast<int>(std::clamp<long long>(bar, -1, n - 1));
}

// The day number a day-first date text starts with ("5-Jan-06" gives 5).
double LeadingNumber(const std::string& date) {
  return std::strtod(date.c_str(), nullptr);
}

int MonthIndex(const char* text, std::size_t length) {
  if (length != 3) return -1;
  for (int m = 0; m < 12; ++m) {
    if (std::memcmp(text, kMonthNames[m], 3) == 0) return m;
  }
  return -1;
}

// The month text of a day-first date: the three characters after the first "-", or for
// January the two characters after "Jan-" (the year). A date without "-" has none.
bool MonthText(const std::string& date, const char*& text, std::size_t& length) {
  const std::size_t dash = date.find('-');
  if (dash == std::string::npos) return false;
  text = date.data() + dash + 1;
  length = std::min<std::size_t>(3, date.size() - dash - 1);
  if (MonthIndex(text, length) == 0) {
    const std::size_t year = dash + 5;
    text = date.data() + std::min(year, date.size());
    length = year < date.size() ? std::min<std::size_t>(2, date.size() - year) : 0;
  }
  return true;
}

// The axis mark standing at `bar`, or -1. Unused mark slots are cleared to bar 0 with an empty
// text, so only marks with a text count; otherwise bar 0 would match every unused slot.
int FindAxisMark(const AnalysisPane& q, int bar) {
  for (int m = 0; m < kMaxAxisMarks; ++m) {
    const auto k = static_cast<std::size_t>(m);
    if (q.axisMarkBar[k] == bar && !q.axisMarkText[k].empty()) return m;
  }
  return -1;
}

}  // namespace

SeriesLabels LabelsFor(std::string_view timeFrame, bool intradayFile) {
  return {intradayFile, (timeFrame == "Daily" || timeFrame == "Weekly") && !intradayFile};
}

namespace {

// Average of units[x .. x+m-1] for x = 0, 1, ... below 2500, stopping after the unit
// x+m+2 is empty. Units beyond the capacity read as empty; the window is summed only within
// the capacity but the divisor stays m, as the empty units count as zeros.
void AverageUnits(const std::array<double, ChartTypesPane::kMaxUnits>& units, double m,
                  std::array<double, ChartTypesPane::kMaxUnits>& out) {
  if (!(m >= 1)) return;
  constexpr int kCap = ChartTypesPane::kMaxUnits;
  for (int x = 0; x < kAverageUnits; ++x) {
    const double lastWanted = x + m - 1;
    const int last = lastWanted >= kCap - 1 ? kCap - 1 : static_cast<int>(lastWanted);
    double sum = 0.0;
    for (int t = x; t <= last; ++t) sum += units[static_cast<std::size_t>(t)];
    out[static_cast<std::size_t>(x)] = sum / m;
    const double probe = x + m + 2;
    if (probe >= kCap || units[static_cast<std::size_t>(probe)] <= 0) break;
  }
}

// Whole boxes in a move, truncated; a move of more boxes than any chart can hold is capped so
// that it still fits an int (the cell writing stops at the end of the cells anyway).
int BoxesIn(double move) {
  if (!(move >= 1)) return 0;
  if (move >= kMaxBoxesPerMove) return static_cast<int>(kMaxBoxesPerMove);
  return static_cast<int>(move);
}

}  // namespace

ChartTypesPane::ChartTypesPane() {
  // Unit dates are copied from the bar dates on every run; room for a long intraday time stamp
  // is made once here so that the steps do not allocate.
  for (std::string& date : evUnitDate) date.reserve(32);
  ClearCells();
}

void ChartTypesPane::Compute(const AnalysisPane& q, const SeriesLabels& labels) {
  ResetAll();
  ComputeEquiVolume(q, labels.intraday);
  ScanEquiVolume();
  if (labels.monthLabels) LabelEquiVolume();
  ComputePointFigure(q, labels.monthLabels);
  ComputeT3(q);
  ScanT3(q);
  ComputeGmma(q);
  ScanGmma(q);
  ComputeHeikenAshi(q);
  ScanHeikenAshi(q);
}

void ChartTypesPane::ResetAll() {
  ResetEquiVolume();
  evSignals.Reset();
  evTrend = kTrendNone;
  ClearCells();
  for (Line* line : {&t3, &t3OfT3, &gmmaStwT3, &gmmaLtw, &haOpen, &haHigh, &haLow, &haClose,
                     &diffCo, &diffCoT3}) {
    line->fill(0.0);
  }
  for (Line& line : gmma) line.fill(0.0);
  t3Signals.Reset();
  gmmaSignals.Reset();
  haSignals.Reset();
  t3Trend = gmmaTrend = haTrend = kTrendNone;
}

void ChartTypesPane::ResetEquiVolume() {
  evBoxUnits.fill(0);
  evBoxOpen.fill(0.0);
  evBoxHigh.fill(0.0);
  evBoxLow.fill(0.0);
  evBoxClose.fill(0.0);
  evUnitClose.fill(0.0);
  for (std::string& date : evUnitDate) date.clear();
  evSl1.fill(0.0);
  evSl2.fill(0.0);
  for (std::string& label : evLabelText) label.clear();
  evLabelUnit.fill(0);
  evUnitCount = 0;
  evLabelCount = 0;
}

void ChartTypesPane::ClearCells() {
  for (std::string& mark : pfMark) mark.clear();
  pfPrice.fill(0.0);
  pfColumn.fill(-1);
}

void ChartTypesPane::AppendLabel(int unit, const char* text, std::size_t length) {
  if (evLabelCount >= kMaxLabels) return;
  const auto k = static_cast<std::size_t>(evLabelCount);
  evLabelText[k].assign(text, length);
  evLabelUnit[k] = unit;
  ++evLabelCount;
}

// Boxes of b bars each, from the newest bar, and their volume units: a bar gets
// trunc((200b + 1000) × volume / SumV / b) units, SumV being the volume of the 100 newest
// bars, so that an average bar of a one-bar box gets 12 units. Each unit carries its box's
// close and its bar's date. Then SL1 and SL2 average the unit closes over (2b + 10) × f1 and
// (2b + 10) × f2 units. Bars per box or a factor below 1 leave the boxes (or that average)
// empty; no volume in the newest 100 bars leaves everything empty.
void ChartTypesPane::ComputeEquiVolume(const AnalysisPane& q, bool intraday) {
  ResetEquiVolume();
  const int b = ExtraInt(q, Extra::EvBarsPerBox);
  if (b < 1) return;
  double sumV = 0.0;
  for (int j = 0; j < kVolumeBars; ++j) sumV += q.volume[static_cast<std::size_t>(j)];
  if (!(sumV > 0)) return;

  const double unitScale = b * 200.0 + 1000.0;
  for (int k = 0; static_cast<long long>(k) * b < kBoxStartLimit; ++k) {
    const int s = k * b;
    const long long oldest = static_cast<long long>(s) + b - 1;
    const int last = static_cast<int>(std::min<long long>(oldest, kLastBoxBar));
    const auto box = static_cast<std::size_t>(k);
    double high = -10000.0, low = 1e11;
    for (int j = s; j <= last; ++j) {
      high = std::max(high, q.high[static_cast<std::size_t>(j)]);
      low = std::min(low, q.low[static_cast<std::size_t>(j)]);
    }
    evBoxHigh[box] = high;
    evBoxLow[box] = low;
    // The box's oldest bar may lie past the series for a huge b; it reads as 0 there.
    evBoxOpen[box] = oldest < kMaxBars ? q.open[static_cast<std::size_t>(oldest)] : 0.0;
    evBoxClose[box] = q.adjClose[static_cast<std::size_t>(s)];

    for (int j = s; j <= last; ++j) {
      const auto bar = static_cast<std::size_t>(j);
      const double raw = std::trunc(unitScale * q.volume[bar] / sumV / b);
      // A negative volume gives no width (and takes none from the box).
      const int units = raw > 0 ? static_cast<int>(std::min(raw, kMaxUnitsPerBar)) : 0;
      for (int u = 0; u < units && evUnitCount < kUnitLimit; ++u) {
        const auto x = static_cast<std::size_t>(evUnitCount++);
        evUnitClose[x] = q.adjClose[static_cast<std::size_t>(s)];
        evUnitDate[x] = q.dates[bar];
      }
      evBoxUnits[box] += units;
      if (intraday) {
        const int mark = FindAxisMark(q, j);
        if (mark >= 0) {
          const std::string& text = q.axisMarkText[static_cast<std::size_t>(mark)];
          AppendLabel(evUnitCount, text.data(), text.size());
        }
      }
    }
  }

  const int f1 = ExtraInt(q, Extra::EvAverage1), f2 = ExtraInt(q, Extra::EvAverage2);
  const double span = 2.0 * b + 10.0;
  if (f1 >= 1) AverageUnits(evUnitClose, span * f1, evSl1);
  if (f2 >= 1) AverageUnits(evUnitClose, span * f2, evSl2);
}

// SL1/SL2 crossings over the first 2800 units, each side ending at the first unit without SL1
// or at 388 entries. A signal is today's when it lies within the newest box.
void ChartTypesPane::ScanEquiVolume() {
  const int todayUnits = evBoxUnits[0];
  for (int x = 0; x < kScanUnits; ++x) {
    const auto k = static_cast<std::size_t>(x);
    if (evSl1[k] <= 0 || evSignals.buyCount >= kMaxUnitSignals) break;
    if (evSl1[k] > evSl2[k] && evSl1[k + 1] <= evSl2[k + 1]) {
      const auto c = static_cast<std::size_t>(evSignals.buyCount++);
      evSignals.buyBar[c] = x;
      evSignals.buyPrice[c] = evSl2[k];
      if (x <= todayUnits) ++evSignals.buyTodayCount;
    }
  }
  for (int x = 0; x < kScanUnits; ++x) {
    const auto k = static_cast<std::size_t>(x);
    if (evSl1[k] <= 0 || evSignals.sellCount >= kMaxUnitSignals) break;
    if (evSl1[k] <= evSl2[k] && evSl1[k + 1] > evSl2[k + 1]) {
      const auto c = static_cast<std::size_t>(evSignals.sellCount++);
      evSignals.sellBar[c] = x;
      evSignals.sellPrice[c] = evSl2[k];
      if (x <= todayUnits) ++evSignals.sellTodayCount;
    }
  }
  evTrend = evSl1[0] > evSl2[0] ? kTrendUp : kTrendDown;
}

// Month labels of the units: where the next older unit has a larger day number, a new month
// starts; the label is the month's abbreviation, for January the year, shortened to one letter
// when it stands fewer than 6 units after the previous label. Dates without "-" get none.
void ChartTypesPane::LabelEquiVolume() {
  for (int x = 1; x < kScanUnits; ++x) {
    const std::string& date = evUnitDate[static_cast<std::size_t>(x)];
    const std::string& older = evUnitDate[static_cast<std::size_t>(x) + 1];
    if (older.empty() || evLabelCount >= kMaxMonthLabels) break;
    if (!(LeadingNumber(older) > LeadingNumber(date))) continue;
    const char* text = nullptr;
    std::size_t length = 0;
    if (!MonthText(date, text, length)) continue;
    if (evLabelCount > 0 &&
        x - evLabelUnit[static_cast<std::size_t>(evLabelCount) - 1] < kLabelSpacing) {
      const int month = MonthIndex(text, length);
      if (month >= 0) length = 1;  // the month's first letter
    }
    AppendLabel(x, text, length);
  }
}

// Columns of X (rising) and O (falling) cells, box size s4 percent of the previous price,
// reversal after q5 boxes. A box percentage that is not a positive number or a reversal count
// below 1 leaves the cells empty.
void ChartTypesPane::ComputePointFigure(const AnalysisPane& q, bool monthLabels) {
  ClearCells();
  const int n = BarCount(q);
  const double percent = ExtraReal(q, Extra::PfBoxPercent);
  const int reversal = ExtraInt(q, Extra::PfReversal);
  if (!(percent > 0) || !std::isfinite(percent) || reversal < 1) return;
  const Line& price = q.adjClose;

  int pos = kFirstCell;
  int column = 0;
  Column direction = Column::kNone;
  double lo = 1e10, hi = -1e10;
  int start = n - 2;
  for (int i = start; i >= 0; --i) {
    const auto bar = static_cast<std::size_t>(i);
    const double now = price[bar], before = price[bar + 1];
    if (!(now > 0 && before > 0)) continue;
    lo = std::min(lo, before);
    hi = std::max(hi, before);
    const double box = percent * before / 100;
    const bool falling = now <= before;
    const Column mark = falling ? Column::kO : Column::kX;
    const Column opposite = falling ? Column::kX : Column::kO;
    const int k = BoxesIn(falling ? (hi - now) / box : (now - lo) / box);
    int labelCell = pos + 1;  // the most recently written cell, unless this bar writes one
    if (k >= reversal || (k >= 1 && direction != opposite)) {
      if (direction == opposite && k >= reversal) ++column;
      labelCell = pos;
      for (int j = k - 1; j >= 0 && pos >= 2; --j) {
        const auto c = static_cast<std::size_t>(pos--);
        pfMark[c] = falling ? "O" : "X";
        pfPrice[c] = falling ? now + j * box : now - j * box;
        pfColumn[c] = column;
      }
      if (column == 0) column = 1;
      lo = 1e10;
      hi = -1e10;
      direction = mark;
    }
    // Before any cell is written there is no cell to carry the bar's time label.
    if (i > 0 && labelCell <= kFirstCell) {
      const auto cell = static_cast<std::size_t>(labelCell);
      if (monthLabels) {
        const std::string& date = q.dates[bar];
        const std::string& olderDate = q.dates[bar + 1];
        const char* text = nullptr;
        std::size_t length = 0;
        if (!date.empty() && !olderDate.empty() && LeadingNumber(olderDate) > LeadingNumber(date) &&
            MonthText(date, text, length)) {
          const int month = MonthIndex(text, length);
          if (month > 0) {
            pfMark[cell] = kMonthNumbers[month];
          } else {
            pfMark[cell].assign(text, length);
          }
        }
      } else {
        const int axisMark = FindAxisMark(q, i);
        if (axisMark >= 0) pfMark[cell] = q.axisMarkText[static_cast<std::size_t>(axisMark)];
      }
    }
    // Out of cells or columns: start again 100 bars newer with an empty chart.
    if (pos < 2 || column >= kMaxColumn) {
      start -= kRestartBars;
      ClearCells();
      pos = kFirstCell;
      column = 0;
      direction = Column::kNone;
      i = start;  // the loop goes on with the bar after the new start bar
    }
  }
  MovePointFigureCells(pos);
}

// Moves the written cells down so that the last one written is cell 0, keeping their order.
// The very first cell written (position 780) is carried over too, so the oldest column keeps
// its first box and the label it may carry. Cells above the moved ones keep their contents.
void ChartTypesPane::MovePointFigureCells(int pos) {
  for (int from = pos + 1; from <= kFirstCell; ++from) {
    const auto src = static_cast<std::size_t>(from);
    const auto dst = static_cast<std::size_t>(from - pos - 1);
    pfMark[dst] = pfMark[src];
    pfPrice[dst] = pfPrice[src];
    pfColumn[dst] = pfColumn[src];
  }
}

// T3 of the price, and T3 of that. A period outside 1..400 or a volume factor that is not
// finite leaves the line at 0.
void ChartTypesPane::ComputeT3(const AnalysisPane& q) {
  t3.fill(0.0);
  t3OfT3.fill(0.0);
  const int n = BarCount(q);
  const int p1 = ExtraInt(q, Extra::T3Period), p2 = ExtraInt(q, Extra::T3OfT3Period);
  const double a1 = ExtraReal(q, Extra::T3VolumeFactor), a2 = ExtraReal(q, Extra::T3OfT3Factor);
  if (PeriodUsable(p1) && std::isfinite(a1)) T3Filter(n - p1 - 2, p1, a1, q.adjClose, t3);
  if (PeriodUsable(p2) && std::isfinite(a2)) T3Filter(n - p2 - 2, p2, a2, t3, t3OfT3);
}

void ChartTypesPane::ScanT3(const AnalysisPane& q) {
  ScanCrossings(kT3Crossing, q, t3, t3OfT3, t3Signals, t3Trend);
}

// Twelve seeded EMAs of the price; the short-term width (EMA1 - EMA6) × 100 smoothed by a T3,
// and the long-term width (EMA7 - EMA12) × 100. Both widths reach bar n - q21 - 3. A period
// outside 1..400 leaves its EMA (or the smoothed width) at 0.
void ChartTypesPane::ComputeGmma(const AnalysisPane& q) {
  const int n = BarCount(q);
  for (int k = 0; k < kGmmaLines; ++k) {
    Line& ema = gmma[static_cast<std::size_t>(k)];
    ema.fill(0.0);
    const int p = ExtraInt(q, GmmaPeriod(k));
    if (PeriodUsable(p)) SeededEma(n - p - 2, p, q.adjClose, ema);
  }
  gmmaLtw.fill(0.0);
  gmmaStwT3.fill(0.0);
  Line shortWidth{};
  const int longest = ExtraInt(q, Extra::Gmma12);
  // Both bounds follow the longest period whatever its value, held within the series.
  const int last = InSeries(n, static_cast<long long>(n) - longest - 3);
  for (int i = 0; i <= last; ++i) {
    const auto k = static_cast<std::size_t>(i);
    shortWidth[k] = (gmma[0][k] - gmma[5][k]) * 100;
    gmmaLtw[k] = (gmma[6][k] - gmma[11][k]) * 100;
  }
  const int smoothing = ExtraInt(q, Extra::GmmaWidthT3);
  if (PeriodUsable(smoothing)) {
    const int startBar = InSeries(n, static_cast<long long>(n) - longest - 2);
    T3Filter(startBar, smoothing, kFixedVolumeFactor, shortWidth, gmmaStwT3);
  }
}

void ChartTypesPane::ScanGmma(const AnalysisPane& q) {
  ScanCrossings(kGmmaCrossing, q, gmmaStwT3, gmmaLtw, gmmaSignals, gmmaTrend);
}

// Heiken-Ashi candles seeded with the oldest bar, their body DiffCO and its T3. A period
// outside 1..400 leaves the T3 at 0.
void ChartTypesPane::ComputeHeikenAshi(const AnalysisPane& q) {
  for (Line* line : {&haOpen, &haHigh, &haLow, &haClose, &diffCo, &diffCoT3}) line->fill(0.0);
  const int n = BarCount(q);
  if (n < 1) return;
  const auto oldest = static_cast<std::size_t>(n - 1);
  haOpen[oldest] = q.open[oldest];
  haHigh[oldest] = q.high[oldest];
  haLow[oldest] = q.low[oldest];
  haClose[oldest] = q.adjClose[oldest];
  for (int i = n - 2; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    haClose[k] = (q.open[k] + q.high[k] + q.low[k] + q.adjClose[k]) / 4;
    haOpen[k] = (haOpen[k + 1] + haClose[k + 1]) / 2;
    haHigh[k] = std::max(q.high[k], haOpen[k]);
    haLow[k] = std::min(q.low[k], haOpen[k]);
    diffCo[k] = haClose[k] - haOpen[k];
  }
  const int p = ExtraInt(q, Extra::HeikenAshiT3);
  if (PeriodUsable(p)) T3Filter(n - 2 - p, p, kFixedVolumeFactor, diffCo, diffCoT3);
}

void ChartTypesPane::ScanHeikenAshi(const AnalysisPane& q) {
  ScanCrossings(kHeikenAshiCrossing, q, diffCo, diffCoT3, haSignals, haTrend);
}

}  // namespace tarvex
