#pragma once
#include <string>

#include "signals/SignalInputs.h"

namespace tarvex {

class CZorvanDoc;

// The signal components and the TA summary page on the document: each takes what it reads of
// the document's last run as SignalInputs, and the document decides where the results go.

// What the signal components read of the document's last run. It refers to the document's
// members and is only good while they stay as they are.
SignalInputs SignalInputsOf(const CZorvanDoc& doc);

// The results file of the last run in the document's data folder, and its text (signals/
// ResultsExport).
std::string WriteResults(const CZorvanDoc& doc);
std::string FormatResults(const CZorvanDoc& doc);

// Whether the document's TA summary is the multi-length page of a Multi-AIO run.
bool MultiLengthSummary(const CZorvanDoc& doc);
// Takes the last run into row `row` of the document's TA summary.
void CollectSummaryRow(CZorvanDoc& doc, int row);
// The rows the document's TA summary page shows.
int SummaryRowCount(const CZorvanDoc& doc);
// The document's TA summary page (UTF-8), with the header of its last back-test.
std::string SummaryPageText(const CZorvanDoc& doc);
// Writes that page (GBK) as `fileName` in the data folder, replacing it atomically. Returns the
// full path, or an empty text when it could not be written.
std::string WriteSummaryPage(const CZorvanDoc& doc, const std::string& fileName);

}  // namespace tarvex
