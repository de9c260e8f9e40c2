// Users' own histories: importing a folder of 86 histories into HIST, and reading the newest
// bars of a 30-year file (against reading it whole).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "quotes/HistoryImport.h"
#include "quotes/HistoryReader.h"

namespace {

using namespace tarvex;
namespace fs = std::filesystem;
namespace chr = std::chrono;

// Histories the project carries; the generated ones are scaled copies of their newest bars.
constexpr const char* kSources[] = {"600519.SS.csv", "000001.SS.csv", "600036.SS.csv",
                                    "000001.SZ.csv", "601318.SS.csv", "399001.SZ.csv",
                                    "000858.SZ.csv", "AAPL.csv"};
constexpr int kSourceBars = 400;

// `rows` weekdays ending on 19 July 2024, oldest first, of a source's bars repeated and scaled
// by `scale`, in the plain layout.
std::string GeneratedHistory(const AnalysisPane& source, int rows, double scale) {
  std::string text = "Date,Open,High,Low,Close,Adj Close,Volume\n";
  std::vector<chr::sys_days> days;
  for (chr::sys_days day = chr::sys_days(chr::year{2024} / 7 / 19); days.size() < std::size_t(rows);
       day -= chr::days{1})
    if (chr::weekday(day) != chr::Saturday && chr::weekday(day) != chr::Sunday) days.push_back(day);
  char line[192];
  for (int k = rows - 1; k >= 0; --k) {
    const int i = k % source.barCount;  // bar 0 is the newest
    const chr::year_month_day ymd(days[std::size_t(k)]);
    std::snprintf(line, sizeof line, "%04d-%02u-%02u,%.6f,%.6f,%.6f,%.6f,%.6f,%.0f\n",
                  int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
                  source.open[i] * scale, source.high[i] * scale, source.low[i] * scale,
                  source.close[i] * scale, source.adjClose[i] * scale, source.volume[i]);
    text += line;
  }
  return text;
}

// Writes `count` generated histories of `rows` rows into `folder`; false when a source is short.
bool WriteHistories(const fs::path& folder, int count, int rows) {
  fs::create_directories(folder);
  AnalysisPane source;
  for (int k = 0; k < count; ++k) {
    if (!bench::LoadHistory(source, kSources[k % std::size(kSources)], kSourceBars)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "6%05d.SS.csv", k);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) return false;
    const std::string text = GeneratedHistory(source, rows, 1.0 + 0.01 * k);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return true;
}

void BM_Import86Histories(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-import");
  const fs::path in = fs::path(b.scratch) / "in";
  if (!WriteHistories(in, 86, 2400)) {
    state.SkipWithError("a history is too short");
    return;
  }
  bench::QuietUserInterface ui;
  std::size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fs::path(b.scratch) / "HIST");
    state.ResumeTiming();
    written = ImportHistories(b.folder, {in.string()}, 0, ui).symbols.size();
  }
  if (written != 86) state.SkipWithError("not every history was written");
}
BENCHMARK(BM_Import86Histories)->Unit(benchmark::kMillisecond);

// A 30-year history (7,800 weekdays, oldest first): the newest 398 bars as quote source 6 reads
// them (range 0), against the whole file (range 1).
void BM_Read30YearHistory(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-30-years");
  const fs::path folder = fs::path(b.scratch) / "in";
  if (!WriteHistories(folder, 1, 7800)) {
    state.SkipWithError("the history is too short");
    return;
  }
  const std::string path = (folder / "600000.SS.csv").string();
  const bool newest = state.range(0) == 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    const HistoryFileRead read = ReadHistoryFile(path, "600000.SS", newest ? 398 : 0);
    rows = read.symbols.empty() ? 0 : read.symbols[0].rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Read30YearHistory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
