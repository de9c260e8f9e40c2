// The symbol list files, the list names and the position tracking files. A list or its names
// written back after reading must read back the same.
#include <array>
#include <string>

#include "commands/BatchRun.h"
#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/TextEncoding.h"
#include "quotes/CListHolder.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "signals/PositionTracking.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

enum Variant : std::size_t { kListFile, kListNames, kTrackingFile, kOfflineLoad, kVariants };

// The reader's limit of a list or names file: a file written longer would not read back whole.
constexpr std::size_t kReadLimit = 4096;

// What a text becomes after a trip through the files' code page.
std::string ThroughGbk(const std::string& utf8) {
  return GbkToUtf8(Utf8ToGbk(utf8));
}

void WriteOfflineOptions(CZorvanDoc& doc) {
  WriteOptions(doc, {{COptionsDlg::kOnline, "Offline"}});
}

void ListReadsBack(CZorvanDoc& doc) {
  CListHolder& lists = doc.lists;
  lists.ReadListFile(doc.dataFolder(), 1);
  std::string joined;
  for (const std::string& entry : lists.m_entries)
    if (!entry.empty()) joined += (joined.empty() ? "" : " ") + entry;
  if (!CListHolder::WriteListFile(doc.dataFolder(), 2, joined)) return;
  if (World::Get().ReadFile("List2.csv").size() > kReadLimit) return;
  CListHolder again;
  again.ReadListFile(doc.dataFolder(), 2);
  for (std::size_t k = 0; k < lists.m_entries.size(); ++k)
    FUZZ_CHECK(again.m_entries[k] == ThroughGbk(lists.m_entries[k]));
  std::string label, code;
  for (int i = 0; i < kListSlots; ++i) CListHolder::SplitEntry(lists.m_entries[i], label, code);
}

void NamesReadBack(CZorvanDoc& doc) {
  CListHolder& lists = doc.lists;
  lists.LoadListNames(doc.dataFolder());
  lists.ShowListNames();
  if (!lists.WriteListNames(doc.dataFolder())) return;
  if (World::Get().ReadFile("ListName.csv").size() > kReadLimit) return;
  CListHolder again;
  again.LoadListNames(doc.dataFolder());
  for (int k = 0; k < kListCount; ++k)
    FUZZ_CHECK(again.m_listNames[k] == ThroughGbk(lists.m_listNames[k]));
}

// Rows of a loaded list: codes with current prices.
ListRows PricedRows() {
  ListRows rows;
  const char* codes[][2] = {{"600519.SS", "11"}, {"IB", "2"},       {"0001.HK", "1"},
                            {"10001.HK", "40"},  {"short.ss", "9"}, {"NONE", "3"}};
  int i = 0;
  for (const auto& [code, price] : codes) {
    rows[i][0] = code;
    rows[i][5] = price;
    ++i;
  }
  return rows;
}

void Track(CZorvanDoc& doc) {
  ListRows rows = PricedRows();
  TrackPositions(doc.dataFolder(), rows, 1);
  ReadTrackingTable(doc.dataFolder(), 1);
}

CZorvanDoc& Load(FuzzInput& input, std::size_t& variant) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  variant = input.Choose(kVariants);
  if (variant == kOfflineLoad) {
    const std::vector<std::string> parts = input.Parts(3);
    WriteOfflineOptions(doc);
    world.WriteFile("List1.csv", parts[0]);
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d.txt", kFuzzToday.year, kFuzzToday.month,
                  kFuzzToday.day);
    world.WriteFile(key, parts[1]);
    world.WriteFile("List/List1Track.csv", parts[2]);
    LoadList(doc, 1);
    return doc;
  }
  const std::string bytes = input.Rest();
  static constexpr const char* kFiles[] = {"List1.csv", "ListName.csv", "List/List1Track.csv"};
  world.WriteFile(kFiles[variant], bytes);
  if (variant == kListFile) ListReadsBack(doc);
  if (variant == kListNames) NamesReadBack(doc);
  if (variant == kTrackingFile) Track(doc);
  return doc;
}

std::vector<Seed> ListSeeds() {
  std::string names;
  for (int k = 1; k <= kListCount; ++k) names += "zx7No,L" + std::to_string(k);
  std::string codes =
      "\xAB"
      "zx7No,";
  for (int k = 0; k < 18; ++k) codes += " " + std::to_string(600000 + k) + ".SS";
  codes += " 600519.SS 000001.SS";
  const std::string tracking = Utf8ToGbk(
      "股票代码,股票名称,持股数,购入价,购买日,手续费,股价下限,股价上限,注记\n"
      "600519.SS,茅台,100,10,2016-1-5,0,9,12,note\n10001.HK,Longer,100,40,,0,,,\n"
      "0001.HK,Shorter,200,0.5,,0,,,\nIBM,Big,100,10,,0,,,\nshort.ss,Short,-100,10,,0,,,\n \n \n");
  const auto& rows = CarriedHistory(kSeedHistory);
  const HistoryRow& r = rows.back();
  const std::string dayFile = "600519.SS," + r.date + "," + r.open + "," + r.high + "," + r.low +
                              "," + r.close + "," + r.volume + "\n";
  return {
      {"list", SeedInput(kListFile, {codes})},
      {"list-labels", SeedInput(kListFile, {Utf8ToGbk("zx7No, 茅台(600519.SS) IBM\r\nX(0001.HK")})},
      {"names", SeedInput(kListNames, {names})},
      {"names-gbk", SeedInput(kListNames, {Utf8ToGbk("zx7No,我的表zx7No,zx7No,银行")})},
      {"tracking", SeedInput(kTrackingFile, {tracking})},
      {"offline-list", SeedInput(kOfflineLoad, {codes, dayFile, tracking})},
  };
}

TARVEX_FUZZ_HARNESS(lists, ListSeeds) {
  FuzzInput input(data, size);
  std::size_t variant = 0;
  Load(input, variant);
}

// The symbols of a loaded list go through the batch analysis of the TA summary, each from its
// currency file (two carried histories are there; the other symbols have none).
TARVEX_FUZZ_HARNESS(lists_analysis, ListSeeds) {
  FuzzInput input(data, size);
  std::size_t variant = 0;
  CZorvanDoc& doc = Load(input, variant);
  World& world = World::Get();
  world.WriteFile("Currency/600519.SS.csv", CurrencyFileText(CarriedHistory(kSeedHistory), 120));
  world.WriteFile("Currency/000001.SS.csv", CurrencyFileText(CarriedHistory(kSecondHistory), 120));
  if (variant != kOfflineLoad) {
    WriteOfflineOptions(doc);
    LoadList(doc, 1);
  }
  RunBatchAnalysis(doc, 9, DisplayedListSlots(doc));
}

}  // namespace
}  // namespace tarvex::fuzz
