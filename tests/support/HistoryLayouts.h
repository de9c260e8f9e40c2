#pragma once
#include <string>
#include <vector>

#include "support/QuoteFixtures.h"

namespace tarvex::test {

// The layouts of users' own histories, written from the rows of a real history.
enum class OwnLayout {
  kPlain,        // Date,Open,High,Low,Close,Adj Close,Volume; ISO dates; oldest first
  kSemicolon,    // columns reordered, any case, ";" with decimal commas, dd.mm.yyyy, newest first
  kTerminalGbk,  // GBK title line, Chinese header, tab-separated yyyy/mm/dd rows, source line
  kTicker,       // <TICKER>,<PER>,<DTYYYYMMDD>,... with a second ticker's rows between
  kDayRecords,   // 32-byte binary day records, prices in hundredths
};

struct LayoutCase {
  OwnLayout layout;
  const char* name;
  const char* extension;  // of the file in HIST
};
// Every layout but the plain one, which the others are compared with.
const std::vector<LayoutCase>& OtherLayouts();

// A layout's file and the rows as it carries them (prices rounded to what the layout holds,
// no adjusted close where it has none, rows it cannot hold left out), so that the plain file of
// the carried rows holds the same bars.
struct LayoutFile {
  std::string bytes;
  std::vector<DailyRow> carried;
};
LayoutFile WriteLayout(OwnLayout layout, const std::vector<DailyRow>& rows);

// The plain layout's text of rows (oldest first).
std::string PlainText(const std::vector<DailyRow>& rows);

// The rows of a real history laid onto the `count` weekdays ending at `lastDay`, the history
// repeated from its start as often as it takes: a history as long as wanted, with real prices.
std::vector<DailyRow> LongHistory(const std::string& historyFile, const std::string& lastDay,
                                  std::size_t count);

}  // namespace tarvex::test
