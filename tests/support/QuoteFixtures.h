#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tarvex::test {

// One row of a real daily history ("Date,Open,High,Low,Close,Adj Close,Volume", oldest first),
// its fields as written; days without trading hold "null".
struct DailyRow {
  std::string date;  // YYYY-MM-DD
  std::string open, high, low, close, adjClose, volume;
  // Whether open, high, low and close are all positive numbers.
  bool HasAllPrices() const;
  // Whether high, low and close are positive numbers (what an end-of-day bar needs).
  bool HasHighLowClose() const;
};

// Reads a real history the project carries ("600519.SS.csv"); empty when it cannot be read.
std::vector<DailyRow> ReadHistory(const std::string& fileName);

// Writes the currency file "Currency/<label>.csv" of the folder: header "Date,Open,High,Low,
// Close,Volume", then the last `count` rows of the history dated `lastDate` or earlier, oldest
// first, each dated "MM/DD/YY". Returns the rows written.
std::vector<DailyRow> WriteCurrencyFile(const TempDataFolder& folder,
                                        const std::string& historyFile, const std::string& label,
                                        const std::string& lastDate, std::size_t count);

// "2016-12-05" as the currency and end-of-day readers store a date: "05-Dec-16".
std::string StoredDate(const std::string& iso);

// The `count` weekdays ending at `lastDay` (YYYY-MM-DD), oldest first, as YYYY-MM-DD.
std::vector<std::string> WeekdaysEndingAt(const std::string& lastDay, std::size_t count);

// Day files: the trading days of the histories from `sourceFrom` on are laid onto the `count`
// weekdays ending at `lastDay`, in order (the k-th trading day of the union of the histories
// becomes the k-th weekday). Each weekday gets "<YYYYMMDD>.txt" in the data folder with one
// line "LABEL,YYYYMMDD,open,high,low,close,volume" per symbol that traded that day. Returns,
// per label, the weekday (YYYY-MM-DD) of each row written.
struct DayFileSymbol {
  std::string label;
  std::string historyFile;
};
std::map<std::string, std::map<std::string, DailyRow>> WriteDayFiles(
    const TempDataFolder& folder, const std::vector<DayFileSymbol>& symbols,
    const std::string& sourceFrom, const std::string& lastDay, std::size_t count);

}  // namespace tarvex::test
