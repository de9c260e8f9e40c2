// The import of a user's history into the data folder's HIST, with a history of the same symbol
// there already and a list to fill. Every history written reads back as what was there merged
// with the bars of the file, and nothing is written outside HIST and the lists.
#include "quotes/HistoryImport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Files.h"
#include "platform/Text.h"
#include "quotes/HistoryReader.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

namespace fs = std::filesystem;

enum Part { kFileName, kFileBytes, kAlreadyThere, kParts };

std::vector<Seed> ImportSeeds() {
  std::vector<Seed> seeds;
  const std::string older = OwnHistoryText(OwnLayout::kComma, 5);
  for (const auto& [name, text] : OwnHistorySeedTexts())
    seeds.push_back({name, SeedInput(1, {"sh600519.txt", text, ""})});
  seeds.push_back({"newer-there",
                   SeedInput(2, {"600519.SS.csv", older, OwnHistoryText(OwnLayout::kComma, 9)})});
  seeds.push_back(
      {"ticker-to-list", SeedInput(2, {"all.txt", OwnHistoryText(OwnLayout::kTicker, 9), older})});
  seeds.push_back(
      {"unsafe-ticker",
       SeedInput(
           0, {"x.csv",
               "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>\n../x,20190628,1,1,1,1\n", ""})});
  return seeds;
}

// The symbol an import gives the rows of a group of the file.
std::string SymbolOf(const HistoryRows& group, const std::string& fileName) {
  return ImportSymbol(group.symbol.empty() ? fs::path(fileName).stem().string() : group.symbol);
}

TARVEX_FUZZ_HARNESS(history_import, ImportSeeds) {
  FuzzInput input(data, size);
  const int list = static_cast<int>(input.Choose(3));
  const std::vector<std::string> parts = input.Parts(kParts);
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::string name = IsSafeFileComponent(parts[kFileName]) ? parts[kFileName] : "own.csv";
  world.WriteFile("in/" + name, parts[kFileBytes]);
  const std::vector<HistoryRows> groups = ReadHistoryBytes(parts[kFileBytes], {});
  std::string storedSymbol;  // the symbol whose history is there already
  if (!parts[kAlreadyThere].empty() && !groups.empty()) {
    const std::string symbol = SymbolOf(groups.front(), name);
    if (IsImportableSymbol(symbol)) {
      world.WriteFile("HIST/" + symbol + ".csv", parts[kAlreadyThere]);
      storedSymbol = symbol;
    }
  }

  const ImportSummary summary =
      ImportHistories(doc.dataFolder(), {world.folder() + "/in/" + name}, list, world.ui);
  summary.Line();
  for (const std::string& symbol : summary.symbols) FUZZ_CHECK(IsImportableSymbol(symbol));
  // The file of a symbol that one group of the file wrote holds what was there merged with
  // that group's bars, the group's winning where both hold a date.
  for (const HistoryRows& group : groups) {
    const std::string symbol = SymbolOf(group, name);
    std::size_t sameSymbol = 0;
    for (const HistoryRows& other : groups) sameSymbol += SymbolOf(other, name) == symbol;
    if (sameSymbol != 1 ||
        std::find(summary.symbols.begin(), summary.symbols.end(), symbol) == summary.symbols.end())
      continue;
    std::map<int, tarvex::HistoryRow> expected;
    if (symbol == storedSymbol) {
      const std::vector<HistoryRows> there = ReadHistoryBytes(parts[kAlreadyThere], {});
      for (const HistoryRows& stored : there)
        if (there.size() == 1 || EqualsIgnoringCase(stored.symbol, symbol))
          for (const tarvex::HistoryRow& row : stored.rows) expected[row.date] = row;
    }
    for (const tarvex::HistoryRow& row : group.rows) expected[row.date] = row;
    std::vector<tarvex::HistoryRow> merged;
    for (const auto& [date, row] : expected) merged.push_back(row);
    const std::vector<HistoryRows> back =
        ReadHistoryBytes(world.ReadFile("HIST/" + symbol + ".csv"), {});
    FUZZ_CHECK(back.size() == 1 && SameBars(back.front().rows, merged));
  }
  for (const auto& entry : fs::directory_iterator(world.folder())) {
    const std::string written = entry.path().filename().string();
    FUZZ_CHECK(written == "in" || written == "HIST" || written == "List1.csv" ||
               written == "List2.csv");
  }
}

}  // namespace
}  // namespace tarvex::fuzz
