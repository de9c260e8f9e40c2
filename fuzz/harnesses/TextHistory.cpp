// The text layouts of users' own histories: the header search and the reading of the lines after
// it, for every ticker or one of them. Every bar read is a real day with prices above 0, and the
// rows of one ticker are those of the whole read.
#include "quotes/TextHistory.h"

#include <string>

#include "platform/Text.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

// The bars of the groups whose ticker is `ticker`, letter case aside.
std::size_t RowsOf(const std::vector<HistoryRows>& groups, const std::string& ticker) {
  std::size_t rows = 0;
  for (const HistoryRows& group : groups)
    if (EqualsIgnoringCase(group.symbol, ticker)) rows += group.rows.size();
  return rows;
}

std::vector<Seed> TextHistorySeeds() {
  std::vector<Seed> seeds;
  for (const auto& [name, text] : OwnHistorySeedTexts())
    seeds.push_back({name, SeedInput(0, {text})});
  seeds.push_back({"ticker-of-one", SeedInput(1, {OwnHistoryText(OwnLayout::kTicker, 20)})});
  return seeds;
}

TARVEX_FUZZ_HARNESS(text_history, TextHistorySeeds) {
  FuzzInput input(data, size);
  const bool oneTicker = input.Choose(2) == 1;
  const std::string text = input.Rest();
  TextHistoryPlan plan;
  if (!FindTextHeader(text, plan)) return;
  FUZZ_CHECK(plan.bodyStart <= text.size());
  const std::string_view body = std::string_view(text).substr(plan.bodyStart);
  const std::vector<HistoryRows> groups = ReadTextRows(body, plan, {});
  for (const HistoryRows& group : groups) CheckBars(group);
  if (!oneTicker || groups.empty()) return;
  // Asked for one ticker, the reader gives the rows of that ticker (letter case aside) of the
  // whole read.
  const std::string ticker = groups.back().symbol;
  FUZZ_CHECK(RowsOf(ReadTextRows(body, plan, ticker), ticker) == RowsOf(groups, ticker));
}

}  // namespace
}  // namespace tarvex::fuzz
