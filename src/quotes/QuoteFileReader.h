#pragma once

#include <string>

namespace tarvex {

class AnalysisPane;
class UserInterface;

// Most records a quote file contributes to the series (newest first).
inline constexpr int kQuoteFileMaxRecords = 380;

// Parses the chronological comma-separated quote file in the download buffer of `quotes` into
// the newest-first series and sets `barCount` (the oldest kept bar is not counted). Two layouts:
// the plain one (the first field ends with an "MM/DD/YY" date, then open, high, low, close,
// volume) and the Indian exchange one, used when the entry label contains ".BO" or ".NS" or when
// the caller says the text came from the specified Indian exchange source. A text that is no
// quote file is said to `ui`. True when more than five bars were kept: a history was loaded.
bool ReadQuoteFile(AnalysisPane& quotes, const std::string& entryLabel, UserInterface& ui,
                   bool fromIndianSource = false);

}  // namespace tarvex
