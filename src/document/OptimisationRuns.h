#pragma once
#include <string>

#include "optimize/BackTest.h"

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

}  // namespace tarvex
