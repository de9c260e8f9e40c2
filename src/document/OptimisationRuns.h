#pragma once
#include <string>

#include "optimize/BackTest.h"
#include "optimize/ParameterOptimiser.h"

namespace tarvex {

class CZorvanDoc;

// The document's side of the back-test and the optimisers: each reads the document's settings
// and series, calls the component, stores what it returned in the document and decides which
// page is written.

// The back-test choices the document holds, and the quote count a back-test cut to the series.
BackTestChoices BackTestChoicesOf(const CZorvanDoc& doc);
void KeepBackTestChoices(CZorvanDoc& doc, const BackTestChoices& choices);
// Where the document keeps a back-test's results: `trades`, the header and the summary.
BackTestResults BackTestResultsOf(CZorvanDoc& doc, CBackTestDlg& trades);

// What the optimiser works on in the document: its series and parameter blocks, its indicators
// and its back-test choices.
OptimiserInput OptimiserInputOf(CZorvanDoc& doc);

// Reads "\BTsettings.txt" into the dialog and the document's five back-test values; an absent
// field reads as 0. A file without a record (a fresh data folder) gives the start values.
void LoadBackTestSettings(CZorvanDoc& doc, CBackTestDlg& dlg);
// The settings a new document starts with: those saved in "\BTsettings.txt" when it holds a
// record, otherwise the start values (20 quotes, closing price, both sides, CCI, total gain).
void LoadSavedBackTestSettings(CZorvanDoc& doc);
// Command "Back-testing": load, show the dialog; on OK store the values, write the file and,
// when the document holds an analysed series, run the full back-test and open its page.
bool EditBackTestSettings(CZorvanDoc& doc);
// Entry point of the command.
inline bool RunBackTestCommand(CZorvanDoc& doc) {
  return EditBackTestSettings(doc);
}

// Back-tests the selected indicator (`settings.indicator`), and in modes Full and All every
// indicator first; Full also writes the page. Returns the page's path in mode Full when it was
// written, else an empty text.
std::string RunBackTest(CZorvanDoc& doc, CBackTestDlg& settings, BackTestMode mode);

// Back-tests one signal list with the document's choices: writes the trade table, `tradeRows`,
// `totalGain`, the header texts and summary row `row` (ignored when outside 0..49).
void BackTestSignals(CZorvanDoc& doc, CBackTestDlg& settings, const SignalList& signals, int row);

// The page "\Back-testing.html" from the document's last results; returns its path, or an
// empty text when it could not be written.
std::string WriteBackTestReport(CZorvanDoc& doc, const CBackTestDlg& settings);

// The all-indicator optimisation over the selected indicators (every indicator in a Multi-AIO
// run), then the recomputation with the optimal parameters, the back-test of all indicators
// and the optimal-parameter table. Ends silently on missing or absurd prices. A cancel stops
// it before the next indicator's grid; it then ends as a run without a selected indicator (the
// parameters as it found them) and answers false.
bool RunAllIndicatorOptimisation(CZorvanDoc& doc,
                                 CandidateEvaluation how = CandidateEvaluation::Fast);

// Command "All Indicator Optimization": asks for the indicators and, on OK, optimises them
// (OptimiseSelectedIndicators). Returns false on Cancel.
bool AllIndicatorOptimisationCommand(CZorvanDoc& doc);
// What the command does once the indicators are chosen (`m_optimiseFlags`): remembers the
// symbol and runs the optimisation under the parameter-source label "AIO", with the BBI vote
// reused between candidates. False when it was cancelled (the label is then left as it was).
bool OptimiseSelectedIndicators(CZorvanDoc& doc);

// Formats the optimised parameters into the parameter texts and fills the result table from
// the document's back-test summary, header and optimised symbol.
void PublishOptimalParameters(CZorvanDoc& doc);

// The daily optimisation of the last `m_dailyDays` days (OptimiseDays), with the back-test
// indicator set to the TXI; the views are redrawn afterwards. Does nothing when the document
// holds no analysed series or the number of days lies outside 1 to 200. A cancel puts back the
// series, the parameters, the day tables and the back-test indicator, computes the indicators
// again as the analysis left them and answers false.
bool RunDailyOptimisation(CZorvanDoc& doc, CandidateEvaluation how = CandidateEvaluation::Fast);

// Command "Calculate optimal parameters daily": asks for the number of days and, on OK, sets
// the daily flag and runs. Returns false on Cancel.
bool DailyOptimisationCommand(CZorvanDoc& doc);

// Writes the page "\DailyOP.html" (reports/DailyReport) from the day tables and opens it;
// returns its path, or an empty text when it could not be written.
std::string WriteDailyReport(CZorvanDoc& doc);

// Command "Use optimal parameter in the file": the file whose records analysis runs apply.
// Returns false on Cancel.
bool SelectOptimalFile(CZorvanDoc& doc);

// Overlays the stored values of the symbol under analysis (file `m_optFileIndex`) on the active
// ParameterSet and checks it again; the parameter-source label then names the file. Called by
// every analysis run after the parameter files.
void ApplyStoredOptimalParameters(CZorvanDoc& doc);

// Commands "Save Optimal Parameters" (true when the file was written) and "Delete Optimal
// Parameters" (true when a record was deleted).
bool SaveOptimalParameters(CZorvanDoc& doc);
bool DeleteOptimalParameters(CZorvanDoc& doc);

// Command "Display Optimal Parameters": writes "\BestParameters.html" (reports/BestParameters)
// from the optimiser's results and opens it. Returns its path, or an empty text when it could not
// be written.
std::string WriteBestParameters(CZorvanDoc& doc);

}  // namespace tarvex
