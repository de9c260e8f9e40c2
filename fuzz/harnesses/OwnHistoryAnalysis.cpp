// Quote source 6 on a user's history in HIST, in whatever layout the input holds, and the
// analysis, chart page and reports of the bars it loaded.
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/HistoryFileLoader.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

constexpr const char* kExtensions[] = {".csv", ".txt", ".day"};

std::vector<Seed> OwnHistorySeeds() {
  std::vector<Seed> seeds;
  for (const auto& [name, text] : OwnHistorySeedTexts())
    seeds.push_back({name, SeedInput(name.rfind("day-records", 0) == 0 ? 2 : 0, {text})});
  seeds.push_back(
      {"long-terminal-text", SeedInput(1, {OwnHistoryText(OwnLayout::kTerminalText, 300)})});
  return seeds;
}

TARVEX_FUZZ_HARNESS(own_history_analysis, OwnHistorySeeds) {
  FuzzInput input(data, size);
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const char* extension = kExtensions[input.Choose(3)];
  world.WriteFile(std::string("HIST/") + kOwnTicker + extension, input.Rest());
  doc.m_entryLabel = doc.m_entryCode = doc.m_symbol = kOwnTicker;
  doc.m_quoteSource = 6;
  doc.m_histPathChoice = "0";
  LoadHistoricalFile(doc);
  AnalyseAndReport(doc);
}

}  // namespace
}  // namespace tarvex::fuzz
