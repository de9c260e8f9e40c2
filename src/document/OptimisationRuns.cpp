#include "document/OptimisationRuns.h"

#include <algorithm>
#include <memory>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "indicators/IndicatorSet.h"
#include "optimize/DailyOptimisation.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "reports/BackTestReport.h"
#include "reports/BestParameters.h"
#include "reports/DailyReport.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr const char* kBackTestReportFile = "\\Back-testing.html";

void KeepBackTestSettings(CZorvanDoc& doc, const CBackTestDlg& dlg) {
  doc.m_btChoices = {dlg.quoteCount, dlg.priceMode, dlg.sideMode, dlg.performanceMode};
  doc.m_btIndicator = dlg.indicator;
}

}  // namespace

BackTestChoices BackTestChoicesOf(const CZorvanDoc& doc) {
  return doc.m_btChoices;
}

void KeepBackTestChoices(CZorvanDoc& doc, const BackTestChoices& choices) {
  doc.m_btChoices.quoteCount = choices.quoteCount;
}

BackTestResults BackTestResultsOf(CZorvanDoc& doc, CBackTestDlg& trades) {
  return {trades, doc.btHeader, doc.m_btSummary};
}

OptimiserInput OptimiserInputOf(CZorvanDoc& doc) {
  return {doc.quotes, doc.indicators, BackTestChoicesOf(doc)};
}

void LoadBackTestSettings(CZorvanDoc& doc, CBackTestDlg& dlg) {
  LoadBackTestSettings(doc.dataFolder(), dlg);
  KeepBackTestSettings(doc, dlg);
}

void LoadSavedBackTestSettings(CZorvanDoc& doc) {
  if (LoadSavedBackTestSettings(doc.dataFolder(), doc.backTest))
    KeepBackTestSettings(doc, doc.backTest);
}

bool EditBackTestSettings(CZorvanDoc& doc) {
  CBackTestDlg& dlg = doc.backTest;
  LoadBackTestSettings(doc, dlg);
  DialogModel model = dlg.MakeModel();
  if (!doc.ui().RunDialog(model)) return false;
  dlg.ReadModel(model);
  KeepBackTestSettings(doc, dlg);
  // The settings apply to this document even when the file could not be saved.
  SaveBackTestSettings(doc.ui(), doc.dataFolder(), dlg);
  // Only an analysed series can be back-tested; the page of an earlier symbol is not shown
  // again when nothing new was written.
  if (doc.m_runStamp == 8) {
    const std::string path = RunBackTest(doc, dlg, BackTestMode::Full);
    if (!path.empty()) doc.ui().OpenDocument(path);
  }
  return true;
}

std::string RunBackTest(CZorvanDoc& doc, CBackTestDlg& settings, BackTestMode mode) {
  BackTestChoices choices = BackTestChoicesOf(doc);
  BackTestResults results = BackTestResultsOf(doc, settings);
  const bool ran =
      RunBackTest(doc.quotes, doc.indicators, settings.indicator, mode, choices, results);
  KeepBackTestChoices(doc, choices);
  if (ran && mode == BackTestMode::Full) return WriteBackTestReport(doc, settings);
  return {};
}

void BackTestSignals(CZorvanDoc& doc, CBackTestDlg& settings, const SignalList& signals, int row) {
  BackTestChoices choices = BackTestChoicesOf(doc);
  BackTestResults results = BackTestResultsOf(doc, settings);
  BackTestSignals(doc.quotes, choices, signals, row, results);
  KeepBackTestChoices(doc, choices);
}

std::string WriteBackTestReport(CZorvanDoc& doc, const CBackTestDlg& settings) {
  const std::string page =
      BackTestPage(doc.m_symbol, doc.btHeader, doc.m_btChoices.sideMode, settings, doc.m_btSummary);
  const std::string path = ResolveDataPath(doc.dataFolder(), kBackTestReportFile);
  if (!WriteReportFile(path, page)) return {};
  return path;
}

namespace {

// The indicators the all-indicator optimisation searches: every one in a Multi-AIO run, else
// those whose selection flag (in the summary order) is set.
IndicatorSelection SelectedIndicators(const CZorvanDoc& doc) {
  IndicatorSelection selected{};
  for (IndicatorId id : kRunOrder)
    selected[static_cast<std::size_t>(Number(id))] =
        doc.m_multiAioMode == 1 ||
        doc.m_optimiseFlags[static_cast<std::size_t>(SummaryPosition(id))] == 1;
  return selected;
}

}  // namespace

bool RunAllIndicatorOptimisation(CZorvanDoc& doc, CandidateEvaluation how) {
  AnalysisPane& q = doc.quotes;
  doc.m_dailyRunning = 0;
  if (q.adjClose[0] <= 0 && q.adjClose[1] <= 0 && q.adjClose[2] <= 0) return true;
  if (doc.m_multiAioMode == 1) {
    const int index = std::clamp(doc.optimiser.multiIndex, 0, 7);
    doc.m_btChoices.quoteCount = doc.m_multiAioCounts[static_cast<std::size_t>(index)];
  }
  if (!OptimisablePrices(q)) return true;
  OptimiserInput in = OptimiserInputOf(doc);
  const bool finished =
      OptimiseIndicators(doc.optimiser, in, SelectedIndicators(doc), doc.ui(), how);
  KeepBackTestChoices(doc, in.choices);
  doc.RecogniseCandles();
  // The chart types, which draw panels only, keep what the analysis computed.
  IndicatorRunOptions options;
  options.chartTypes = false;
  ComputeIndicators(doc.quotes, options, doc.indicators);
  doc.backTest.indicator = doc.m_btIndicator;
  RunBackTest(doc, doc.backTest, BackTestMode::All);
  PublishOptimalParameters(doc);
  if (!doc.InBatchRun()) doc.ui().UpdateAllViews();
  doc.m_optimisationDone = 1;
  if (!finished)
    doc.ui().ShowStatus("The optimisation was cancelled; the parameters are as they were.");
  return finished;
}

bool AllIndicatorOptimisationCommand(CZorvanDoc& doc) {
  doc.m_optSymbol = doc.m_symbol;
  const bool ok = SelectOptimisedIndicators(doc);
  if (ok) OptimiseSelectedIndicators(doc);
  return ok;
}

bool OptimiseSelectedIndicators(CZorvanDoc& doc) {
  doc.m_optSymbol = doc.m_symbol;
  doc.indicators.reuseBbiVote = true;
  const std::string setName = doc.m_paramSetName;
  doc.m_paramSetName = "AIO";
  const bool finished = RunAllIndicatorOptimisation(doc);
  // A cancelled run leaves the parameters as they were, and so their label.
  if (!finished) doc.m_paramSetName = setName;
  doc.indicators.reuseBbiVote = false;
  return finished;
}

void PublishOptimalParameters(CZorvanDoc& doc) {
  PublishOptimalParameters(doc.optimiser, doc.quotes, doc.m_btSummary, doc.btHeader,
                           doc.m_optSymbol);
}

bool RunDailyOptimisation(CZorvanDoc& doc, CandidateEvaluation how) {
  const int days = doc.m_dailyDays;
  if (days < 1 || days > kMaxDailyDays || doc.quotes.barCount <= 2) return true;
  const int btIndicator = doc.m_btIndicator;
  doc.m_btIndicator = Number(IndicatorId::Txi);
  // The day's back-tests keep their trades apart from the document's back-test.
  const auto trades = std::make_unique<CBackTestDlg>();
  BackTestResults results = BackTestResultsOf(doc, *trades);
  OptimiserInput in = OptimiserInputOf(doc);
  const int done = OptimiseDays(doc.optimiser, in, days, doc.m_optSymbol, results, doc.ui(), how);
  KeepBackTestChoices(doc, in.choices);
  if (done < days) {
    // Cancelled: the indicators as the analysis left them.
    doc.m_btIndicator = btIndicator;
    AnalyseLoadedSeries(doc);
    if (!doc.InBatchRun()) doc.ui().UpdateAllViews();
    doc.ui().ShowStatus("The daily optimisation was cancelled after " + std::to_string(done) +
                        " of " + std::to_string(days) +
                        " days; the series and the parameters are as they were.");
    return false;
  }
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

namespace {

// Writes a page into the data folder and opens it; a page that could not be written is said.
std::string WriteAndOpenPage(CZorvanDoc& doc, const char* name, const std::string& page) {
  const std::string path = ResolveDataPath(doc.dataFolder(), name);
  if (!WriteReportFile(path, page)) {
    doc.ui().Message("The page " + path + " could not be written.");
    return {};
  }
  doc.ui().OpenDocument(path);
  return path;
}

}  // namespace

std::string WriteDailyReport(CZorvanDoc& doc) {
  return WriteAndOpenPage(doc, kDailyReportFile, DailyReportPage(doc.optimiser.daily));
}

bool SelectOptimalFile(CZorvanDoc& doc) {
  DialogModel model = MakeOptimalFileDialog();
  if (!doc.ui().RunDialog(model)) return false;
  doc.m_optFileIndex = ChosenOptimalFile(model);
  ChooseOptimalFile(doc.optimiser, doc.m_optFileIndex);
  return true;
}

void ApplyStoredOptimalParameters(CZorvanDoc& doc) {
  const std::string name = ChooseOptimalFile(doc.optimiser, doc.m_optFileIndex);
  if (ApplyStoredOptimalParameters(doc.quotes, doc.dataFolder().File(name), doc.m_symbol))
    doc.m_paramSetName = doc.optimiser.fileLabel;
}

bool SaveOptimalParameters(CZorvanDoc& doc) {
  return SaveOptimalParameters(doc.settings(), doc.optimiser);
}

bool DeleteOptimalParameters(CZorvanDoc& doc) {
  return DeleteOptimalParameters(doc.settings(), doc.optimiser);
}

std::string WriteBestParameters(CZorvanDoc& doc) {
  return WriteAndOpenPage(doc, kBestParametersFile, BestParametersPage(doc.optimiser.results));
}

}  // namespace tarvex
