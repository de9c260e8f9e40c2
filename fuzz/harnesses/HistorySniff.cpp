// The sniffer and the whole read of a user's history in memory: the layout the read reports is
// the sniffer's, every bar is sound, and asked for one symbol the read gives that symbol's rows
// of the read of every symbol.
#include <string>

#include "quotes/HistoryReader.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

std::vector<Seed> SniffSeeds() {
  std::vector<Seed> seeds;
  for (const auto& [name, text] : OwnHistorySeedTexts()) seeds.push_back({name, text});
  return seeds;
}

TARVEX_FUZZ_HARNESS(history_sniff, SniffSeeds) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  HistoryLayout layout = HistoryLayout::kDelimited;
  const std::vector<HistoryRows> groups = ReadHistoryBytes(bytes, {}, &layout);
  FUZZ_CHECK(layout == SniffHistory(bytes.substr(0, 64 * 1024), size).layout);
  if (layout == HistoryLayout::kUnknown) FUZZ_CHECK(groups.empty());
  for (const HistoryRows& group : groups) {
    CheckBars(group);
    CheckInDateOrder(group);
  }
  if (groups.empty() || groups.front().symbol.empty()) return;
  const std::vector<HistoryRows> one = ReadHistoryBytes(bytes, groups.front().symbol);
  FUZZ_CHECK(one.size() == 1 && SameBars(one.front().rows, groups.front().rows));
}

}  // namespace
}  // namespace tarvex::fuzz
