// The events file beside a stored history (splits and dividends): what it reads writes back as
// the same events, and adjusting bars for them gives numbers (a series drops a bar whose
// adjusted prices are beyond any number, as for any history).
#include <cmath>
#include <string>

#include "quotes/HistoryStore.h"
#include "quotes/PriceAdjustment.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

std::vector<Seed> EventsSeeds() {
  return {{"split-and-dividend", "Date,Kind,Value\n2020-08-07,dividend,0.82\n2020-08-31,split,4:1\n"},
          {"reverse-split", "date,kind,value\r\n2019-01-02,SPLIT,1/10\r\n"},
          {"not-an-event", "Date,Kind,Value\n2020-08-31,merger,1\n"}};
}

TARVEX_FUZZ_HARNESS(events_file, EventsSeeds) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<HistoryEvent> events;
  std::string error;
  if (!ParseEventsCsv(text, events, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  std::vector<HistoryEvent> back;
  FUZZ_CHECK(ParseEventsCsv(EventsCsv(events), back, error));
  FUZZ_CHECK(back.size() == events.size());
  for (std::size_t k = 0; k < back.size(); ++k)
    FUZZ_CHECK(back[k].date == events[k].date && back[k].kind == events[k].kind &&
               back[k].SplitFactor() == events[k].SplitFactor() &&
               back[k].dividend == events[k].dividend);
  for (PriceAdjustment mode :
       {PriceAdjustment::kSplits, PriceAdjustment::kRaw, PriceAdjustment::kTotalReturn}) {
    std::vector<tarvex::HistoryRow> rows;
    for (int day : {19990104, 20100104, 20200807, 20200831, 20240102}) {
      tarvex::HistoryRow row;
      row.date = day;
      row.open = row.high = row.low = row.close = row.adjClose = 10;
      row.volume = 100;
      rows.push_back(row);
    }
    AdjustForEvents(rows, events, mode);
    for (const tarvex::HistoryRow& row : rows)
      FUZZ_CHECK(!std::isnan(row.adjClose) && row.adjClose >= 0 && !std::isnan(row.volume));
  }
}

}  // namespace
}  // namespace tarvex::fuzz
