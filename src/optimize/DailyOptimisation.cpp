#include "optimize/DailyOptimisation.h"

#include <algorithm>
#include <memory>

#include "core/ParameterFields.h"
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/BackTest.h"
#include "optimize/ParameterSnapshot.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "reports/DailyReport.h"
#include "settings/SettingsFile.h"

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

// The back-test of the TXI signals, quiet, with the document's choices; its total gain text
// stays in the TXI summary row (empty when the series is too short to back-test).
void BackTestTxi(CZorvanDoc& doc, CBackTestDlg& settings) {
  doc.m_btSummary[kTxiRow][1].clear();
  RunBackTest(doc, settings, BackTestMode::Quiet);
}

void RescanTxi(CZorvanDoc& doc) {
  doc.indicators.oscillators.txiSignals.Reset();
  doc.indicators.oscillators.ScanTxi(doc.quotes);
}

// One day: optimise the TXI on the day's window and record the outcome.
void OptimiseDay(CZorvanDoc& doc, CBackTestDlg& settings, int day, CandidateEvaluation how) {
  ParameterOptimiser& opt = doc.optimiser;
  AnalysisPane& q = doc.quotes;
  OscillatorsPane& os = doc.indicators.oscillators;
  auto& t = opt.daily;
  opt.results.Clear();
  opt.OptimiseIndicator(doc, IndicatorId::Txi, how);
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
  RescanTxi(doc);
  BackTestTxi(doc, settings);
  t.params[d] = {ParamValue(q, Param::TxiAlpha), ParamValue(q, Param::TxiBeta),
                 ParamValue(q, Param::TxiGamma), ParamValue(q, Param::TxiInputPeriod)};
  t.totalReturn[d] = doc.m_btSummary[kTxiRow][1];
}

// The day directions become the TXI line (its input line a constant), whose turning points are
// back-tested as a whole.
void BackTestDirections(CZorvanDoc& doc, CBackTestDlg& settings) {
  OscillatorsPane& os = doc.indicators.oscillators;
  const auto& direction = doc.optimiser.daily.direction;
  for (int i = 0; i < kMaxBars; ++i)
    os.txi[static_cast<std::size_t>(i)] = direction[static_cast<std::size_t>(i)];
  os.txiInput.fill(0.0001);
  RescanTxi(doc);
  BackTestTxi(doc, settings);
}

// What a cancelled run puts back: the series, the parameters, the day tables and the back-test
// indicator as the run found them; the indicators are then computed again from them, as the
// analysis left them.
void UndoDailyRun(CZorvanDoc& doc, const SeriesCopy& series, const ParameterSnapshot& params,
                  const ParameterOptimiser::DailyTables& tables, int btIndicator) {
  series.Restore(doc.quotes);
  params.Restore(doc.quotes);
  doc.optimiser.daily = tables;
  doc.m_btIndicator = btIndicator;
  AnalyseLoadedSeries(doc);
  if (!doc.InBatchRun()) doc.ui().UpdateAllViews();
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

bool RunDailyOptimisation(CZorvanDoc& doc, CandidateEvaluation how) {
  const int days = doc.m_dailyDays;
  if (days < 1 || days > kMaxDailyDays || doc.quotes.barCount <= 2) return true;
  AnalysisPane& q = doc.quotes;
  ParameterOptimiser& opt = doc.optimiser;
  auto& t = opt.daily;
  // 1. Work copies and empty day tables.
  const auto copy = std::make_unique<SeriesCopy>();
  copy->Take(q);
  const ParameterSnapshot params(q);
  const auto tables = std::make_unique<ParameterOptimiser::DailyTables>(t);
  const int btIndicator = doc.m_btIndicator;
  ClearDayTables(t);
  for (int d = 0; d < days && d < copy->barCount; ++d)
    t.date[static_cast<std::size_t>(d)] = copy->dates[static_cast<std::size_t>(d)];
  opt.optimised.fill(false);
  // 2. Progress: once a day, or once every ceil(D / 20) days for longer runs.
  const int every = days > 20 ? (days + 19) / 20 : 1;
  doc.ui().SetProgressRange((days + every - 1) / every);
  // 3. Day by day, oldest first.
  doc.m_btIndicator = Number(IndicatorId::Txi);
  const auto settings = std::make_unique<CBackTestDlg>();
  settings->quoteCount = doc.m_btQuoteCount;
  settings->priceMode = doc.m_btPriceMode;
  settings->sideMode = doc.m_btSideMode;
  settings->performanceMode = doc.m_btPerformanceMode;
  settings->indicator = Number(IndicatorId::Txi);
  for (int day = days - 1; day >= 0; --day) {
    if (doc.ui().Cancelled()) {
      UndoDailyRun(doc, *copy, params, *tables, btIndicator);
      doc.ui().ShowStatus("The daily optimisation was cancelled after " +
                          std::to_string(days - 1 - day) + " of " + std::to_string(days) +
                          " days; the series and the parameters are as they were.");
      return false;
    }
    copy->LoadWindow(q, day);
    OptimiseDay(doc, *settings, day, how);
    if ((days - day) % every == 0) doc.ui().StepProgress();
  }
  // 4. The directions as one line, back-tested as a whole; the optimal-parameter table.
  BackTestDirections(doc, *settings);
  PublishOptimalParameters(doc);
  t.days = days;
  t.header = {doc.m_optSymbol, doc.btHeader.quotes, doc.btHeader.price, doc.btHeader.side};
  // 5. The series as loaded.
  copy->Restore(q);
  if (!doc.InBatchRun()) doc.ui().UpdateAllViews();
  return true;
}

bool DailyOptimisationCommand(CZorvanDoc& doc) {
  DialogModel model = MakeDailyOptimisationDialog(doc.m_dailyDays);
  if (!doc.ui().RunDialog(model)) return false;
  doc.m_dailyDays = ParseInt(model.Value("days"));
  const int dailyRunning = doc.m_dailyRunning;
  doc.m_dailyRunning = 1;
  doc.m_optSymbol = doc.m_symbol;
  if (!RunDailyOptimisation(doc)) doc.m_dailyRunning = dailyRunning;
  return true;
}

std::string WriteDailyReport(CZorvanDoc& doc) {
  const std::string path = ResolveDataPath(doc.dataFolder(), kDailyReportFile);
  if (!WriteReportFile(path, DailyReportPage(doc.optimiser.daily))) {
    doc.ui().Message("The page " + path + " could not be written.");
    return {};
  }
  doc.ui().OpenDocument(path);
  return path;
}

}  // namespace tarvex
