#pragma once

namespace tarvex {

class CZorvanDoc;

// Most records a quote file contributes to the series (newest first).
inline constexpr int kQuoteFileMaxRecords = 380;

// Parses the chronological comma-separated quote file in the download buffer of the document's
// `quotes` pane into the newest-first series and sets `barCount` (the oldest kept bar is not
// counted). Two layouts: the plain one (the first field ends with an "MM/DD/YY" date, then
// open, high, low, close, volume) and the Indian exchange one, used when the entry label
// contains ".BO" or ".NS" or when the caller says the text came from the specified Indian
// exchange source.
void ReadQuoteFile(CZorvanDoc& doc, bool fromIndianSource = false);

}  // namespace tarvex
