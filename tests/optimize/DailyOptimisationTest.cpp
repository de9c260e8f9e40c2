/*
 * Tests the daily TXI optimisation, which walks back over the last N days of a loaded 400-bar
 * history. For each day it looks only at the 200 bars ending on that day, finds the best TXI
 * parameters, and records them with the date, direction and total return in the optimiser's daily
 * tables. Afterwards it puts the loaded series back. Each day's result is checked against an
 * independent recomputation by OptimumOfDay, run on a separate document. Other tests cover
 * cancelling, agreement of the two evaluation modes, flat prices, the day-count dialog and the
 * exact HTML report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "optimize/BackTest.h"
#include "optimize/DailyOptimisation.h"
#include "optimize/OptimiseFixture.h"
#include "platform/DialogModel.h"
#include "reports/DailyReport.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::LoadRealHistory;
using test::TempDataFolder;
using test::TestDocument;

constexpr const char* kHistory = "600519.SS.csv";

void PrepareDocument(CZorvanDoc& doc) {
  // ASSERT_EQ inside a void helper only returns from the helper, so a test calling it goes on
  // running after a failed load.
  ASSERT_EQ(LoadRealHistory(doc, kHistory), 400);
  doc.m_symbol = doc.m_optSymbol = "600519.SS";
  doc.m_btChoices.quoteCount = 60;
}

// Day `day` evaluated the plain way: a document holding only the 200 bars that ended on that
// day, analysed, with the TXI grid searched by recomputing every candidate with the components.
std::array<double, 4> OptimumOfDay(const CZorvanDoc& full, int day) {
  // A fresh document, so no state left by the daily run can reach the recomputation.
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  EXPECT_EQ(LoadRealHistory(doc, kHistory), 400);
  AnalysisPane& q = doc.quotes;
  const AnalysisPane& f = full.quotes;
  q.ClearSeries();
  // Bar 0 is the newest, since the test expects daily.date[day] to equal dates[day]; day 2, for
  // example, takes bars 2 to 201 as its bars 0 to 199.
  for (int i = 0; i < 200; ++i) {
    q.dates[i] = f.dates[i + day];
    q.open[i] = f.open[i + day];
    q.high[i] = f.high[i + day];
    q.low[i] = f.low[i + day];
    q.close[i] = f.close[i + day];
    q.adjClose[i] = f.adjClose[i + day];
    q.volume[i] = f.volume[i + day];
  }
  q.barCount = 200;
  AnalyseLoadedSeries(doc);
  doc.m_btChoices.quoteCount = full.m_btChoices.quoteCount;
  OptimiserInput in = OptimiserInputOf(doc);
  // Straightforward evaluation recomputes every candidate, which is a different path from the one
  // RunDailyOptimisation takes by default.
  doc.optimiser.OptimiseIndicator(in, IndicatorId::Txi, CandidateEvaluation::Straightforward);
  // The two integer parameters are widened to double so the result compares directly with a row of
  // daily.params.
  return {static_cast<double>(IntParam(q, Param::TxiAlpha)),
          static_cast<double>(IntParam(q, Param::TxiBeta)), RealParam(q, Param::TxiGamma),
          RealParam(q, Param::TxiInputPeriod)};
}

TEST(DailyOptimisation, EachDayHoldsTheOptimumOfItsOwnWindowAndTheSeriesIsRestored) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  PrepareDocument(doc);
  struct Before {
    Line adjClose, open, volume;
    std::array<std::string, kMaxBars> dates;
  };
  const auto before = std::make_unique<Before>();
  before->adjClose = doc.quotes.adjClose;
  before->open = doc.quotes.open;
  before->volume = doc.quotes.volume;
  for (int i = 0; i < kMaxBars; ++i) before->dates[i] = doc.quotes.dates[i];
  doc.m_dailyDays = 3;
  RunDailyOptimisation(doc);
  const auto& daily = doc.optimiser.daily;
  for (int day = 0; day < 3; ++day) {
    // Exact equality: both the daily run and the recomputation must pick the same grid point, not
    // merely a nearby one.
    EXPECT_EQ(daily.params[day], OptimumOfDay(doc, day)) << day;
    EXPECT_EQ(daily.date[day], before->dates[day]);
    EXPECT_TRUE(daily.direction[day] == 1 || daily.direction[day] == -1) << day;
    EXPECT_FALSE(daily.totalReturn[day].empty());
  }
  // Entries past the days run keep their initial values: direction 0 and an empty date.
  EXPECT_EQ(daily.direction[3], 0);
  EXPECT_TRUE(daily.date[3].empty());
  // The series is back as loaded.
  EXPECT_EQ(doc.quotes.barCount, 400);
  EXPECT_EQ(doc.quotes.adjClose, before->adjClose);
  EXPECT_EQ(doc.quotes.open, before->open);
  EXPECT_EQ(doc.quotes.volume, before->volume);
  for (int i = 0; i < kMaxBars; ++i) EXPECT_EQ(doc.quotes.dates[i], before->dates[i]) << i;
  // The TXI line holds the day directions, its input line the constant.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(doc.indicators.oscillators.txi[i], daily.direction[i]) << i;
  EXPECT_EQ(doc.indicators.oscillators.txiInput[7], 0.0001);
  // The published table holds TXI only.
  EXPECT_EQ(doc.optimiser.results.rows[9].parameters[0], Format("%g", daily.params[0][0]));
  EXPECT_TRUE(doc.optimiser.results.rows[2].parameters[0].empty());
  EXPECT_EQ(doc.optimiser.results.symbol, "600519.SS");
  // Progress advances by one step for each day, here 3.
  EXPECT_EQ(t.ui.progressUpper, 3);
  EXPECT_EQ(t.ui.progressSteps, 3);
}

// A cancel stops the run before the next day and puts back what the run changed: the series,
// the parameters, the day tables of the last finished run and the analysis computed from them.
TEST(DailyOptimisation, CancelPutsTheDocumentBackAsTheRunFoundIt) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  PrepareDocument(doc);
  doc.m_dailyDays = 2;
  ASSERT_TRUE(RunDailyOptimisation(doc));
  // This is a copy of the two-day run's tables, kept so the cancelled run can be checked against
  // the last run that finished.
  const auto tables = std::make_unique<ParameterOptimiser::DailyTables>(doc.optimiser.daily);
  // Reloading gives the five-day run a freshly loaded series. The analysis and parameters captured
  // next describe that state.
  PrepareDocument(doc);
  const std::string analysis = FormatResults(doc);
  const auto intParams = doc.quotes.intParams;
  const auto realParams = doc.quotes.realParams;
  const int btIndicator = doc.m_btIndicator;

  doc.m_dailyDays = 5;
  // The count starts from the steps already taken by the earlier run, so the cancel arrives after
  // three of the five days.
  t.ui.cancelAtStep = t.ui.allSteps + 3;
  EXPECT_FALSE(RunDailyOptimisation(doc));
  EXPECT_EQ(t.ui.progressSteps, 3);
  EXPECT_EQ(FormatResults(doc), analysis);
  EXPECT_EQ(doc.quotes.barCount, 400);
  EXPECT_EQ(doc.quotes.intParams, intParams);
  EXPECT_EQ(doc.quotes.realParams, realParams);
  EXPECT_EQ(doc.m_btIndicator, btIndicator);
  const auto& daily = doc.optimiser.daily;
  // The tables still describe the two-day run, not the three days the cancelled run finished.
  EXPECT_EQ(daily.days, 2);
  EXPECT_EQ(daily.params, tables->params);
  EXPECT_EQ(daily.date, tables->date);
  EXPECT_EQ(daily.totalReturn, tables->totalReturn);
  EXPECT_EQ(t.ui.statusLines,
            std::vector<std::string>{"The daily optimisation was cancelled after 3 of 5 days; the "
                                     "series and the parameters are as they were."});
}

TEST(DailyOptimisation, FastAndStraightforwardEvaluationAgree) {
  // The documents are kept alive past the loop so both runs' tables can be compared afterwards.
  std::vector<std::unique_ptr<TestDocument>> runs;
  for (CandidateEvaluation how :
       {CandidateEvaluation::Fast, CandidateEvaluation::Straightforward}) {
    TempDataFolder folder;
    runs.push_back(std::make_unique<TestDocument>());
    CZorvanDoc& doc = *runs.back()->doc;
    PrepareDocument(doc);
    // Both runs use the same price mode and day count, so any difference comes from the evaluation
    // mode alone.
    doc.m_btChoices.priceMode = 2;
    doc.m_dailyDays = 4;
    RunDailyOptimisation(doc, how);
  }
  const auto& a = runs[0]->doc->optimiser.daily;
  const auto& b = runs[1]->doc->optimiser.daily;
  EXPECT_EQ(a.params, b.params);
  EXPECT_EQ(a.totalReturn, b.totalReturn);
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(runs[0]->doc->m_btSummary, runs[1]->doc->m_btSummary);
}

TEST(DailyOptimisation, FlatPricesKeepTheInitialDirection) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  PrepareDocument(doc);
  for (int i = 0; i < 400; ++i)
    doc.quotes.open[i] = doc.quotes.high[i] = doc.quotes.low[i] = doc.quotes.adjClose[i] = 10.0;
  doc.m_dailyDays = 2;
  RunDailyOptimisation(doc);
  // Equal values on bars 0 and 1 copy the direction of the day before, which for the oldest
  // day is the initial 0.
  EXPECT_EQ(doc.optimiser.daily.direction[0], 0);
  EXPECT_EQ(doc.optimiser.daily.direction[1], 0);
}

TEST(DailyOptimisation, CommandAsksForDaysAndOneDayGivesAOneRowPage) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  PrepareDocument(doc);
  doc.m_symbol = "600519.SS";
  // Outside 1 to 200 the dialog refuses the number and nothing runs.
  for (const char* days : {"0", "201"}) {
    t.ui.onDialog = [days](DialogModel& model) { model.SetValue("days", days); };
    EXPECT_FALSE(DailyOptimisationCommand(doc)) << days;
  }
  EXPECT_EQ(t.ui.validationMessages.size(), 2u);
  EXPECT_EQ(doc.m_dailyRunning, 0);
  EXPECT_EQ(doc.m_dailyDays, 20);
  t.ui.onDialog = [](DialogModel& model) {
    EXPECT_EQ(model.Value("days"), "20");
    model.SetValue("days", "1");
  };
  ASSERT_TRUE(DailyOptimisationCommand(doc));
  EXPECT_EQ(t.ui.dialogTitles.back(), "Daily Parameter Optimization");
  EXPECT_EQ(doc.m_dailyRunning, 1);
  EXPECT_EQ(doc.m_dailyDays, 1);
  const std::string page = DailyReportPage(doc.optimiser.daily);
  EXPECT_NE(page.find("Daily Optimization for last    1 days"), std::string::npos);
  std::size_t rows = 0;
  // Only data rows start with a bare "<tr><td>"; the header row's cells carry a bgcolor, so it is
  // not counted.
  for (std::size_t at = page.find("<tr><td>"); at != std::string::npos;
       at = page.find("<tr><td>", at + 1))
    ++rows;
  EXPECT_EQ(rows, 1u);
  // An analysis run clears the daily flag.
  doc.m_quoteSource = 0;
  RunAnalysis(doc);
  EXPECT_EQ(doc.m_dailyRunning, 0);
}

// The daily tables are filled by hand, so the page depends only on the formatting. The header
// strings are copied verbatim, for example "  60" after "Quote Number:".
TEST(DailyOptimisation, ReportPageIsExact) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  auto& daily = doc.optimiser.daily;
  daily.days = 2;
  daily.header = {"AB", "  60", "Close", "long & short"};
  daily.date[0] = "03-03-2006";
  daily.date[1] = "02-03-2006";
  daily.params[0] = {1030, 2300, 4200, 2};
  daily.params[1] = {920, 500, 1200, 2.5};
  daily.totalReturn[0] = "12.345";
  daily.totalReturn[1] = "-1.500";
  const std::string path = WriteDailyReport(doc);
  ASSERT_EQ(path, folder.File("DailyOP.html"));
  // Writing the report also opens the page, once.
  EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
  std::string expected =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\"><meta "
      "name=\"ProgId\" content=\"FrontPage.Editor.Document\"><title>Daily Optimal Parameters of "
      "TXI</title></head><body><div align=\"center\">  <center>  <table border=\"0\" "
      "cellpadding=\"0\" cellspacing=\"0\" width=\"780\" style=\"color: #0000FF\">    <tr>      "
      "<td>Daily Optimal Parameters of TXI for AB;</td>      <td>Daily Optimization for last    "
      "2 days;</td>      <td>Quote Number:  60;</td>      <td>Buy/Sell Prices:Close;</td>      "
      "<td>long & short</td>    </tr>  </table><table border=\"1\" width=\"780\" "
      "bgcolor=\"#D8EBEB\" bordercolor=\"#CCE6FF\"><tr>";
  for (const char* head :
       {"Date", "Parameter 1", "Parameter 2", "Parameter 3", "Parameter 4", "Total return %"})
    expected +=
        std::string("<td bgcolor=\"#A6D2D2\"><font color=\"#0000FF\">") + head + "</font></td>";
  // Each parameter is right-aligned in six characters, so 2 becomes "     2" and 2.5 becomes "
  // 2.5". Total returns are copied as given.
  expected +=
      "</tr><tr><td>03-03-2006</td><td>  1030</td><td>  2300</td><td>  4200</td><td>     "
      "2</td><td>12.345</td></tr><tr><td>02-03-2006</td><td>   920</td><td>   500</td><td>  "
      "1200</td><td>   2.5</td><td>-1.500</td></tr>  </table>  </center></div></body></html>";
  EXPECT_EQ(folder.Read("DailyOP.html"), expected);
}

}  // namespace
}  // namespace tarvex
