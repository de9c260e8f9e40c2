// The binary day records of users' own histories: what a file of records looks like, and the
// bars of its whole records. Every record is a bar or counted as skipped.
#include <string>

#include "quotes/DayRecordHistory.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

std::vector<Seed> DayRecordSeeds() {
  std::vector<Seed> seeds;
  for (const auto& [name, text] : OwnHistorySeedTexts())
    if (name.rfind("day-records", 0) == 0) seeds.push_back({name, text});
  seeds.push_back(
      {"record-and-a-half", OwnHistoryText(OwnLayout::kDayRecords, 1) + std::string(16, '\x7f')});
  return seeds;
}

TARVEX_FUZZ_HARNESS(day_records, DayRecordSeeds) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LooksLikeDayRecords(bytes, size);
  const HistoryRows read = ReadDayRecords(bytes);
  CheckBars(read);
  FUZZ_CHECK(read.rows.size() + read.skipped() == size / kDayRecordSize);
  FUZZ_CHECK(read.cutOffBytes == size % kDayRecordSize);
}

}  // namespace
}  // namespace tarvex::fuzz
