// Readers on the largest hostile texts they accept: each must stay linear in the size of its
// input, so that a quote host or a file edited by hand cannot make a refresh or a save take
// seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "BenchSupport.h"
#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "optimize/OptimalParameterStore.h"
#include "quotes/CListQuoteLoader.h"
#include "quotes/CQuoteDownloader.h"
#include "quotes/QuoteFileReader.h"

namespace {

using namespace tarvex;

void SetDownloadText(AnalysisPane& q, const std::string& text) {
  std::fill(q.downloadBuffer.begin(), q.downloadBuffer.end(), '\0');
  std::memcpy(q.downloadBuffer.data(), text.data(),
              std::min(text.size(), q.downloadBuffer.size() - 1));
}

// A quote page answer of the largest size read: nothing but "View:" (no "Summary", no table).
void BM_QuotePageOfRepeatedViews(benchmark::State& state) {
  std::string page;
  while (page.size() < CQuoteDownloader::kHistoryReadLimit) page += "View:";
  ListRows rows;
  for (int i = 0; i < kListSlots; ++i) rows[i][0] = std::to_string(600000 + i) + ".SS";
  for (auto _ : state) {
    CListQuoteLoader::ReadQuotePage(page, rows);
    benchmark::DoNotOptimize(rows[0][5]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_QuotePageOfRepeatedViews)->Unit(benchmark::kMillisecond);

// Deleting the symbol of an optimal-parameter file that holds nothing but its records.
void BM_RemoveRecordsOfOneSymbol(benchmark::State& state) {
  std::string record = "Q-VAB,";
  for (int k = 0; k < kOptimalValues; ++k) record += "12,";
  record += "\r\n";
  std::string file = OptimalFileHeader() + "\r\n";
  while (file.size() + record.size() < kOptimalReadStop) file += record;
  file += "Q-V";
  for (auto _ : state) {
    std::string text = file;
    benchmark::DoNotOptimize(RemoveOptimalRecords(text, "AB"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_RemoveRecordsOfOneSymbol)->Unit(benchmark::kMillisecond);

// A currency file of lines without commas, but for one at its very end.
void BM_QuoteFileOfLinesWithoutCommas(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-hostile-quotefile");
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  while (text.size() < 280000) text += "x\n";
  text += ",";
  for (auto _ : state) {
    SetDownloadText(b.doc->quotes, text);
    ReadQuoteFile(b.doc->quotes, "EURUSD", b.doc->ui());
    benchmark::DoNotOptimize(b.doc->quotes.barCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_QuoteFileOfLinesWithoutCommas)->Unit(benchmark::kMillisecond);

// A history answer of blank lines, with one comma at its end.
void BM_HistoryOfBlankLines(benchmark::State& state) {
  bench::BenchDocument b("tarvex-bench-hostile-history");
  std::string text = "1,1,1,1,1\n";
  while (text.size() < CQuoteDownloader::kHistoryReadLimit) text += "\n";
  text += ",\n";
  for (auto _ : state) {
    SetDownloadText(b.doc->quotes, text);
    b.doc->downloader.ParseHistory(QuoteRequestOf(*b.doc), b.doc->quotes);
    benchmark::DoNotOptimize(b.doc->quotes.barCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HistoryOfBlankLines)->Unit(benchmark::kMillisecond);

}  // namespace
