#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;

// How many days one end-of-day load looks at and how many files it wants.
struct EodLimits {
  int daysToLook;
  int barsWanted;
};
// 200-bar mode (`m_barsMode` -1), 400-bar mode, and any mode during a batch run.
EodLimits ChooseEodLimits(const QuoteRequest& request);

// Quote source 1: one end-of-day file per trading day, holding a line per symbol. The load
// walks back from today day by day and takes the symbol's line from each file it finds.
class CEodReader {
 public:
  QuoteLoad Load(const QuoteRequest& request, const QuoteServices& services, AnalysisPane& quotes);
  // Reads the file of the day `m_fileKey` (or `m_specifiedPath`) into the download buffer and
  // sets `m_fileFound`.
  void ReadDayFile(const QuoteRequest& request, const QuoteServices& services,
                   AnalysisPane& quotes);
  // Takes the line of symbol `entryLabel` of the file in the download buffer as bar `barCount`,
  // dated by the file's day (`m_fileKey`); keeps it when high, low and close are positive.
  void TakeSymbolLine(AnalysisPane& quotes, const std::string& entryLabel);

  std::string m_fileKey;
  std::string m_specifiedPath;
  int m_fileFound = 0;
  int m_historyLoaded = 0;
};

// Where the field after the symbol of `label`'s line starts in an end-of-day text (just past the
// comma that ends the symbol), or npos. The symbol is matched ignoring case and blanks around
// it; an occurrence directly preceded by a digit or a letter is part of another symbol. At most
// 30 occurrences are tried.
std::size_t FindSymbolLine(std::string_view text, const std::string& label);

// ---- The day file of a list (the quote list when offline) ----

// The fields of one symbol's line: date, open, high, low, close, volume, blanks removed.
using EodLineFields = std::array<std::string, 6>;

// Walks back from today (same stepping, naming and path rules as the load) for at most 398
// days and reads the newest day file that exists into `text`. False when none exists (or when
// a specified path yields nothing, after its message).
bool ReadNewestDayFile(const QuoteRequest& request, const QuoteServices& services,
                       std::string& text);
// Takes the line of `code` out of a day file; false when the file has no such line.
bool TakeListLine(std::string_view text, const std::string& code, EodLineFields& fields);
// Writes a line's fields into a list row's raw columns: date 1, open 13, high 15, low 14,
// close 5, volume 9. The row needs at least 16 columns.
void WriteListRawColumns(const EodLineFields& fields, std::span<std::string> row);

}  // namespace tarvex
