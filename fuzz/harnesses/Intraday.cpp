// The intraday reader: a tab-separated file whose columns and axis marks follow the period in
// the label. The first byte chooses the label and whether the file is read from the data
// folder or parsed as a download left it.
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/CIntradayReader.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

constexpr const char* kLabels[] = {"600519.SS-1",  "600519.SS-5",  "600519.SS-15",
                                   "600519.SS-30", "600519.SS-60", "600519.SS-120",
                                   "600519.SS-w",  "600519.SS-W",  "600519.SS"};
constexpr std::size_t kLabelCount = sizeof kLabels / sizeof kLabels[0];

CZorvanDoc& Load(FuzzInput& input) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::size_t choice = input.Choose(kLabelCount * 2);
  doc.m_entryLabel = kLabels[choice % kLabelCount];
  doc.m_intradayPathChoice = "0";
  const std::string text = input.Rest();
  if (choice < kLabelCount) {
    world.WriteFile("txt/" + doc.m_entryLabel + ".txt", text);
    LoadIntradayFile(doc);
  } else {
    AnalysisPane& q = doc.quotes;
    std::fill(q.downloadBuffer.begin(), q.downloadBuffer.end(), '\0');
    std::copy_n(text.data(), std::min(text.size(), q.downloadBuffer.size() - 1),
                q.downloadBuffer.begin());
    CIntradayReader::ParseIntraday(q, doc.m_entryLabel);
  }
  return doc;
}

std::vector<Seed> IntradaySeeds() {
  const auto& rows = CarriedHistory(kSeedHistory);
  std::string fiveMinutes = "Symbol\t600519.SS\nInterval\t5\nFields\tstamp\n\n";
  std::string oneMinute = fiveMinutes;
  for (std::size_t i = rows.size() - 60; i < rows.size(); ++i) {
    const HistoryRow& r = rows[i];
    const std::string day = r.date.substr(5, 2) + "/" + r.date.substr(8, 2) + "/" + r.date;
    fiveMinutes += day + " 10:05\t" + r.open + "\t" + r.high + "\t" + r.low + "\t" + r.close +
                   "\t" + r.volume + "\n";
    oneMinute += day.substr(0, 5) + " 10:01\t" + r.close + "\t0\t" + r.volume + "\n";
  }
  return {
      {"five-minutes", SeedInput(1, {fiveMinutes})},
      {"one-minute", SeedInput(kLabelCount, {oneMinute})},
      {"weekly", SeedInput(6, {fiveMinutes})},
      {"header-only", SeedInput(3, {"a\nb\nc\nd\n"})},
      {"close-zero",
       SeedInput(kLabelCount + 1, {"a\nb\nc\nd\nx\t1\t1\t1\t0\t5\ny\t1\t2\t1\t2\t5\n"})},
  };
}

TARVEX_FUZZ_HARNESS(intraday, IntradaySeeds) {
  FuzzInput input(data, size);
  CheckSeries(Load(input).quotes);
}

TARVEX_FUZZ_HARNESS(intraday_analysis, IntradaySeeds) {
  FuzzInput input(data, size);
  AnalyseAndReport(Load(input));
}

}  // namespace
}  // namespace tarvex::fuzz
