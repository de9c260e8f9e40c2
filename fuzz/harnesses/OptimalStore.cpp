// The optimal-parameter store: the input is an optimal-parameter file; the first byte chooses
// the symbol and whether a run applies the file or a record is saved or deleted. A saved record
// must be found again with the values saved, a deleted one must be gone, and the records of the
// other symbols must stay as they were.
#include <array>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "document/DocumentSettings.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/DialogModel.h"
#include "settings/ParameterSet.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

enum Action : std::size_t { kApply, kSave, kDelete, kActions };
constexpr const char* kSymbols[] = {"600519.SS", "AB", "ABC", "Q-V"};
constexpr std::size_t kSymbolCount = sizeof kSymbols / sizeof kSymbols[0];
// The symbol whose records the checks follow besides the one acted on.
constexpr const char* kNeighbour = "000001.SZ";

std::array<std::string, kOptimalValues> Values(const std::string& text, const std::string& symbol,
                                               bool& found) {
  std::array<std::string, kOptimalValues> values;
  found = FindOptimalRecord(text, symbol, values);
  return values;
}

// An optimisation of MA and RSI for the symbol, as the optimiser leaves its table.
void Optimised(CZorvanDoc& doc, const std::string& symbol) {
  doc.optimiser.results.Clear();
  doc.optimiser.results.symbol = symbol;
  doc.optimiser.results.rows[2].parameters[0] = "7";
  doc.optimiser.results.rows[2].parameters[1] = "21";
  doc.optimiser.results.rows[6].parameters[0] = "9";
}

void ActOn(CZorvanDoc& doc, std::size_t action, const std::string& symbol) {
  World& world = World::Get();
  world.ui.dialogAnswer = true;
  world.ui.onDialog = [&symbol](DialogModel& model) { model.SetValue("symbol", symbol); };
  const std::string before = world.ReadFile("opd.txt");
  bool neighbourBefore = false;
  const auto neighbour = Values(before, kNeighbour, neighbourBefore);

  if (action == kSave) {
    Optimised(doc, symbol);
    if (!SaveOptimalParameters(doc)) return;
  } else if (!DeleteOptimalParameters(doc)) {
    FUZZ_CHECK(world.ReadFile("opd.txt") == before);
    return;
  }
  const std::string after = world.ReadFile("opd.txt");
  bool found = false;
  const auto values = Values(after, symbol, found);
  if (action == kSave) {
    FUZZ_CHECK(found && values[2] == "7" && values[3] == "21" && values[12] == "9");
  } else {
    FUZZ_CHECK(!found);
  }
  bool neighbourAfter = false;
  const auto kept = Values(after, kNeighbour, neighbourAfter);
  // A save may close a record the file had left open; a record that was found stays as it was.
  if (neighbourBefore) FUZZ_CHECK(neighbourAfter && kept == neighbour);
}

CZorvanDoc& Load(FuzzInput& input) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::size_t choice = input.Choose(kActions * kSymbolCount);
  const std::string symbol = kSymbols[choice % kSymbolCount];
  world.WriteFile("opd.txt", input.Rest());
  doc.m_symbol = doc.m_entryLabel = doc.m_entryCode = symbol;
  const std::size_t action = choice / kSymbolCount;
  if (action == kApply) {
    LoadParameterSet(doc);
    ApplyStoredOptimalParameters(doc);
  } else {
    ActOn(doc, action, symbol);
  }
  return doc;
}

std::string Record(const std::string& symbol, const std::string& first) {
  std::string line = "Q-V" + symbol + ",";
  for (int k = 0; k < kOptimalValues; ++k) line += (k < 4 ? first : std::string()) + ",";
  return line + "\r\n";
}

std::vector<Seed> OptimalStoreSeeds() {
  const std::string header = OptimalFileHeader() + "\r\n";
  const std::string file =
      header + Record("AB", "3") + Record(kNeighbour, "4") + Record("ABC", "5") + "Q-V";
  return {
      {"apply", SeedInput(kApply * kSymbolCount + 1, {file})},
      {"save-replacing", SeedInput(kSave * kSymbolCount + 1, {file})},
      {"save-new-file", SeedInput(kSave * kSymbolCount, {""})},
      {"delete", SeedInput(kDelete * kSymbolCount + 2, {file})},
      {"unclosed-record", SeedInput(kSave * kSymbolCount + 1, {header + Record("AB", "1")})},
      {"bare-line-feeds", SeedInput(kApply * kSymbolCount, {"Q-V600519.SS,3,5,,,x,\nQ-V"})},
  };
}

TARVEX_FUZZ_HARNESS(optimal_store, OptimalStoreSeeds) {
  FuzzInput input(data, size);
  Load(input);
}

// A run of a carried history with the stored parameters applied, and the pages it makes.
TARVEX_FUZZ_HARNESS(optimal_store_analysis, OptimalStoreSeeds) {
  FuzzInput input(data, size);
  CZorvanDoc& doc = Load(input);
  RunAnalysisOfCarriedHistory(doc, doc.m_entryLabel);
}

}  // namespace
}  // namespace tarvex::fuzz
