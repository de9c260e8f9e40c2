// The end-of-day walk: the input holds the day files of the newest days (one part per day,
// today first); the walk takes the symbol's line from each. The same files serve the quote list
// offline.
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/CEodReader.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

constexpr std::size_t kDayFiles = 6;
// Labels the walk looks for: a real symbol, one that is the tail of another, a short one.
constexpr const char* kLabels[] = {"600519.SS", "YHOO", "IB", "a"};
constexpr std::size_t kLabelCount = sizeof kLabels / sizeof kLabels[0];

// "YYYYMMDD" of the day `back` days before the clock's day, stepping as the walk does (every
// month has 31 days; the clock's month has more than `back` days before it).
std::string DayKey(int back) {
  const LocalDateTime today = World::Get().clock.Now();
  char key[16];
  std::snprintf(key, sizeof key, "%04d%02d%02d", today.year, today.month, today.day - back);
  return key;
}

CZorvanDoc& Load(FuzzInput& input) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::size_t choice = input.Choose(kLabelCount * 2);
  doc.m_entryLabel = kLabels[choice % kLabelCount];
  // The walk of a batch run looks at 88 days, the others at 348.
  doc.m_batchRun = choice < kLabelCount ? 1 : -1;
  doc.m_eodPathChoice = "0";
  const std::vector<std::string> days = input.Parts(kDayFiles);
  for (std::size_t k = 0; k < days.size(); ++k)
    if (!days[k].empty()) world.WriteFile(DayKey(static_cast<int>(k)) + ".txt", days[k]);
  LoadEndOfDay(doc);

  // The quote list offline takes every code's line from the newest file.
  std::string newest;
  if (ReadNewestDayFile(QuoteRequestOf(doc), QuoteServicesOf(doc), newest)) {
    ListRow row;
    EodLineFields fields;
    for (const char* code : kLabels)
      if (TakeListLine(newest, code, fields)) WriteListRawColumns(fields, row);
  }
  return doc;
}

std::vector<Seed> EndOfDaySeeds() {
  const auto& first = CarriedHistory(kSeedHistory);
  const auto& second = CarriedHistory(kSecondHistory);
  auto line = [](const char* label, const HistoryRow& r) {
    const std::string date = r.date.substr(0, 4) + r.date.substr(5, 2) + r.date.substr(8, 2);
    return std::string(label) + "," + date + "," + r.open + "," + r.high + "," + r.low + "," +
           r.close + "," + r.volume + "\n";
  };
  std::vector<std::string> days;
  for (std::size_t k = 0; k < kDayFiles; ++k) {
    const HistoryRow& a = first[first.size() - 1 - k];
    const HistoryRow& b = second[second.size() - 1 - k];
    days.push_back(line("XYHOO", b) + line("000001.SS", b) + line(" 600519.ss ", a) +
                   line("YHOO", a));
  }
  return {
      {"six-days", SeedInput(0, {days[0], days[1], days[2], days[3], days[4], days[5]})},
      {"tail-of-another-symbol", SeedInput(1, {"XYHOO,1,2,3,1,2,5\nYHOO,1,2,3,1,2,5\n"})},
      {"prefix-of-another-symbol", SeedInput(2, {"IBM,1,2,3,1,2,5\nIB , d ,1,2,1,2,9\r\n"})},
      {"close-zero-and-gaps", SeedInput(4, {"600519.SS,d,1,2,1,0,5\n", "", days[2]})},
      {"missing-commas", SeedInput(0, {"600519.SS,20161230,1,2\n600519.SS"})},
  };
}

TARVEX_FUZZ_HARNESS(end_of_day, EndOfDaySeeds) {
  FuzzInput input(data, size);
  CheckSeries(Load(input).quotes);
}

TARVEX_FUZZ_HARNESS(end_of_day_analysis, EndOfDaySeeds) {
  FuzzInput input(data, size);
  AnalyseAndReport(Load(input));
}

}  // namespace
}  // namespace tarvex::fuzz
