#include "optimize/DailyOptimisation.h"

#include <algorithm>
#include <memory>

#include "core/ParameterFields.h"
#include "indicators/IndicatorSet.h"
#include "optimize/BackTest.h"
#include "optimize/ParameterSnapshot.h"
#include "platform/DialogModel.h"
#include "platform/UserInterface.h"

namespace tarvex {

namespace {

// The TXI row of the back-test summary.
constexpr std::size_t kTxiRow = static_cast<std::size_t>(SummaryRowOf(IndicatorId::Txi));

// The series as loaded, kept while each day's window replaces it. Dates travel with the prices,
// so that a day's back-test sees the dates of its own bars.
struct SeriesCopy {
  int barCount = 0;
  Line open{}, high{}, low{}, close{}, adjClose{}, volume{};
  std::array<std::string, kMaxBars> dates;

  void Take(const AnalysisPane& q) {
    barCount = q.barCount;
    open = q.open;
    high = q.high;
    low = q.low;
    close = q.close;
    adjClose = q.adjClose;
    volume = q.volume;
    for (int i = 0; i < kMaxBars; ++i) dates[i] = q.dates[i];
  }

  // The series as it stood `day` bars ago: bars day .. day + 199 at positions 0 .. 199, the
  // rest zero. The bar count is that of the window, so nothing reads the zeros behind it.
  void LoadWindow(AnalysisPane& q, int day) const {
    for (Line* line : {&q.open, &q.high, &q.low, &q.close, &q.adjClose, &q.volume}) line->fill(0.0);
    const int bars = std::clamp(barCount - day, 0, kDailyWindow);
    for (int i = 0; i < kMaxBars; ++i) q.dates[i].clear();
    for (int i = 0; i < bars; ++i) {
      const auto to = static_cast<std::size_t>(i), from = static_cast<std::size_t>(i + day);
      q.open[to] = open[from];
      q.high[to] = high[from];
      q.low[to] = low[from];
      q.close[to] = close[from];
      q.adjClose[to] = adjClose[from];
      q.volume[to] = volume[from];
      q.dates[to] = dates[from];
    }
    q.barCount = bars;
  }

  void Restore(AnalysisPane& q) const {
    q.open = open;
    q.high = high;
    q.low = low;
    q.close = close;
    q.adjClose = adjClose;
    q.volume = volume;
    for (int i = 0; i < kMaxBars; ++i) q.dates[i] = dates[i];
    q.barCount = barCount;
  }
};

void ClearDayTables(ParameterOptimiser::DailyTables& t) {
  for (auto& text : t.date) text.clear();
  for (auto& text : t.totalReturn) text.clear();
  for (auto& p : t.params) p.fill(0.0);
  t.direction.fill(0);
}

// The back-test of the TXI signals, quiet, with the run's choices; its total gain text stays in
// the TXI summary row (empty when the series is too short to back-test).
void BackTestTxi(OptimiserInput& in, BackTestResults& out) {
  out.summary[kTxiRow][1].clear();
  RunBackTest(in.quotes, in.indicators, Number(IndicatorId::Txi), BackTestMode::Quiet, in.choices,
              out);
}

void RescanTxi(OptimiserInput& in) {
  in.indicators.oscillators.txiSignals.Reset();
  in.indicators.oscillators.ScanTxi(in.quotes);
}

// One day: optimise the TXI on the day's window and record the outcome.
void OptimiseDay(ParameterOptimiser& opt, OptimiserInput& in, BackTestResults& out, int day,
                 CandidateEvaluation how) {
  AnalysisPane& q = in.quotes;
  OscillatorsPane& os = in.indicators.oscillators;
  auto& t = opt.daily;
  opt.results.Clear();
  opt.OptimiseIndicator(in, IndicatorId::Txi, how);
  // The optimal values are back in the parameter arrays; the line is the last candidate's.
  os.ComputeTxi(q);
  const auto d = static_cast<std::size_t>(day);
  const double now = ValueAt(os.txi, 0), before = ValueAt(os.txi, 1);
  if (now > before)
    t.direction[d] = 1;
  else if (now < before)
    t.direction[d] = -1;
  else
    t.direction[d] = day + 1 < kMaxBars ? t.direction[d + 1] : 0;
  RescanTxi(in);
  BackTestTxi(in, out);
  t.params[d] = {ParamValue(q, Param::TxiAlpha), ParamValue(q, Param::TxiBeta),
                 ParamValue(q, Param::TxiGamma), ParamValue(q, Param::TxiInputPeriod)};
  t.totalReturn[d] = out.summary[kTxiRow][1];
}

// The day directions become the TXI line (its input line a constant), whose turning points are
// back-tested as a whole.
void BackTestDirections(const ParameterOptimiser& opt, OptimiserInput& in, BackTestResults& out) {
  OscillatorsPane& os = in.indicators.oscillators;
  const auto& direction = opt.daily.direction;
  for (int i = 0; i < kMaxBars; ++i)
    os.txi[static_cast<std::size_t>(i)] = direction[static_cast<std::size_t>(i)];
  os.txiInput.fill(0.0001);
  RescanTxi(in);
  BackTestTxi(in, out);
}

}  // namespace

DialogModel MakeDailyOptimisationDialog(int days) {
  DialogModel model("Daily Parameter Optimization");
  model.Notes() = {"last", "days"};
  // A number of days outside 1 to 200 is refused by the dialog's range check and the dialog
  // stays open: every day's window of 200 bars must fit in the 400-bar series.
  model.AddInteger("days", "last ... days", "", 1, kMaxDailyDays).value = std::to_string(days);
  return model;
}

int OptimiseDays(ParameterOptimiser& opt, OptimiserInput& in, int days, const std::string& symbol,
                 BackTestResults& out, UserInterface& ui, CandidateEvaluation how) {
  AnalysisPane& q = in.quotes;
  auto& t = opt.daily;
  // 1. Work copies and empty day tables.
  const auto copy = std::make_unique<SeriesCopy>();
  copy->Take(q);
  const ParameterSnapshot params(q);
  const auto tables = std::make_unique<ParameterOptimiser::DailyTables>(t);
  ClearDayTables(t);
  for (int d = 0; d < days && d < copy->barCount; ++d)
    t.date[static_cast<std::size_t>(d)] = copy->dates[static_cast<std::size_t>(d)];
  opt.optimised.fill(false);
  // 2. Progress: once a day, or once every ceil(D / 20) days for longer runs.
  const int every = days > 20 ? (days + 19) / 20 : 1;
  ui.SetProgressRange((days + every - 1) / every);
  // 3. Day by day, oldest first. A cancel puts back what the run found.
  for (int day = days - 1; day >= 0; --day) {
    if (ui.Cancelled()) {
      copy->Restore(q);
      params.Restore(q);
      t = *tables;
      return days - 1 - day;
    }
    copy->LoadWindow(q, day);
    OptimiseDay(opt, in, out, day, how);
    if ((days - day) % every == 0) ui.StepProgress();
  }
  // 4. The directions as one line, back-tested as a whole; the optimal-parameter table.
  BackTestDirections(opt, in, out);
  PublishOptimalParameters(opt, q, out.summary, out.header, symbol);
  t.days = days;
  t.header = {symbol, out.header.quotes, out.header.price, out.header.side};
  // 5. The series as loaded.
  copy->Restore(q);
  return days;
}

}  // namespace tarvex
