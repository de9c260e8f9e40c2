#pragma once
// Users' own histories for the harnesses of their readers: a carried history written in every
// layout those readers take, and the properties every bar they give keeps.
#include <cstddef>
#include <string>
#include <vector>

#include "core/HistoryRows.h"
#include "support/FuzzSupport.h"

namespace tarvex::fuzz {

// The layouts of users' histories as the harnesses write them.
enum class OwnLayout : std::size_t {
  kComma,         // Date,Open,High,Low,Close,Adj Close,Volume; ISO dates
  kSemicolon,     // Date;Open;High;Low;Close;Volume; decimal commas, dates 28.06.2019
  kTab,           // Date<TAB>Open...; dates 06/28/2019
  kTerminalText,  // the terminals' GBK text export: title, Chinese header, closing source line
  kTicker,        // <TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,...; two tickers interleaved
  kDayRecords,    // 32-byte binary records
  kCount
};

// The newest `count` rows of the seed history in `layout`, oldest first unless `newestFirst`.
// Only the first (header) part when `count` is 0; never a closing line then.
std::string OwnHistoryText(OwnLayout layout, std::size_t count, bool newestFirst = false);
// The header part of a layout alone (empty for day records).
std::string OwnHistoryHeader(OwnLayout layout);
// The ticker of the seed history in the ticker layout, and its other, interleaved ticker.
inline constexpr const char* kOwnTicker = "600519.SS";
inline constexpr const char* kOtherTicker = "AAPL.US";

// Named texts for seed corpora: every layout, and the edge cases of the readers (nulls, a
// decimal comma, day-first dates, a byte-order mark, a cut last line, binary records with a
// zero price, an unknown layout).
std::vector<std::pair<std::string, std::string>> OwnHistorySeedTexts();

// Whether two bars are the same in every field.
bool SameBar(const tarvex::HistoryRow& a, const tarvex::HistoryRow& b);
// Whether two runs of bars are the same, bar for bar.
bool SameBars(const std::vector<tarvex::HistoryRow>& a, const std::vector<tarvex::HistoryRow>& b);

// Every bar a reader gives: a real day, finite prices above 0 and a finite volume not below 0.
void CheckBars(const tarvex::HistoryRows& group);
// What the history reader gives: oldest first, each date once.
void CheckInDateOrder(const tarvex::HistoryRows& group);

}  // namespace tarvex::fuzz
