#include "document/OptimisationRuns.h"

#include "document/CZorvanDoc.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "reports/BackTestReport.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr const char* kBackTestReportFile = "\\Back-testing.html";

void KeepBackTestSettings(CZorvanDoc& doc, const CBackTestDlg& dlg) {
  doc.m_btQuoteCount = dlg.quoteCount;
  doc.m_btPriceMode = dlg.priceMode;
  doc.m_btSideMode = dlg.sideMode;
  doc.m_btIndicator = dlg.indicator;
  doc.m_btPerformanceMode = dlg.performanceMode;
}

}  // namespace

BackTestChoices BackTestChoicesOf(const CZorvanDoc& doc) {
  return {doc.m_btQuoteCount, doc.m_btPriceMode, doc.m_btSideMode, doc.m_btPerformanceMode};
}

void KeepBackTestChoices(CZorvanDoc& doc, const BackTestChoices& choices) {
  doc.m_btQuoteCount = choices.quoteCount;
}

BackTestResults BackTestResultsOf(CZorvanDoc& doc, CBackTestDlg& trades) {
  return {trades, doc.btHeader, doc.m_btSummary};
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
      BackTestPage(doc.m_symbol, doc.btHeader, doc.m_btSideMode, settings, doc.m_btSummary);
  const std::string path = ResolveDataPath(doc.dataFolder(), kBackTestReportFile);
  if (!WriteReportFile(path, page)) return {};
  return path;
}

}  // namespace tarvex
