// The batch TA summary over a list of 40 local symbols: for every slot the currency file is
// read and the full analysis run, then the rows are sorted and the page written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "commands/BatchRun.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace {

using namespace tarvex;

// Writes "Currency/<label>.csv" from the newest 400 rows of a real history (oldest first,
// dates as MM/DD/YY, as the currency files are kept). False when the history is too short.
bool WriteCurrencyFile(const std::filesystem::path& folder, const std::filesystem::path& history,
                       const std::string& label) {
  std::ifstream in(history);
  std::vector<std::string> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.size() < 10) continue;
    // Date,Open,High,Low,Close,Adj Close,Volume -> Date,Open,High,Low,Close,Volume
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(',', start)) != std::string::npos; start = at + 1)
      f.push_back(line.substr(start, at - start));
    f.push_back(line.substr(start));
    if (f.size() < 7) continue;
    const std::string& d = f[0];
    const std::string date = d.substr(5, 2) + "/" + d.substr(8, 2) + "/" + d.substr(2, 2);
    rows.push_back(date + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[6] + "\n");
  }
  if (rows.size() < 400) return false;
  std::ofstream out(folder / "Currency" / (label + ".csv"));
  out << "Date,Open,High,Low,Close,Volume\n";
  for (std::size_t i = rows.size() - 400; i < rows.size(); ++i) out << rows[i];
  return static_cast<bool>(out);
}

void BM_BatchTaSummary40(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-tasummary");
  const std::filesystem::path scratch = b.scratch;
  std::filesystem::create_directories(scratch / "Currency");

  std::vector<std::filesystem::path> histories;
  for (const auto& entry : std::filesystem::directory_iterator(bench::QuotesDir()))
    if (entry.path().extension() == ".csv") histories.push_back(entry.path());
  std::sort(histories.begin(), histories.end());
  ListSlots slots;
  int filled = 0;
  for (const auto& history : histories) {
    if (filled == kListSlotCount) break;
    const std::string label = "S" + std::to_string(filled);
    if (!WriteCurrencyFile(scratch, history, label)) continue;
    slots[static_cast<std::size_t>(filled)] = {label, history.stem().string()};
    ++filled;
  }
  if (filled < kListSlotCount) {
    state.SkipWithError("fewer than 40 histories of 400 rows");
    return;
  }

  CZorvanDoc* doc = b.doc.get();
  constexpr int kCurrencySource = 9;
  int rows = 0;
  for (auto _ : state) {
    const std::string path = RunBatchAnalysis(*doc, kCurrencySource, slots);
    benchmark::DoNotOptimize(path.data());
    rows = SummaryRowCount(*doc);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_BatchTaSummary40)->Unit(benchmark::kMillisecond);

}  // namespace
