// The quote-file reader (plain and Indian exchange layouts) and the currency loader, which
// reads a file named after the typed label.
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/Files.h"
#include "quotes/AxisMarks.h"
#include "quotes/QuoteFileReader.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

enum Variant : std::size_t {
  kPlainBuffer,      // the text as a currency file's contents
  kIndianByLabel,    // an exchange suffix in the label chooses the Indian layout
  kIndianBySource,   // the specified Indian page chooses it
  kCurrencyFile,     // the currency loader on Currency/EURUSD.csv
  kCurrencyOfLabel,  // the currency loader on a label taken from the input
  kVariants
};

void PutInBuffer(AnalysisPane& q, const std::string& text) {
  std::fill(q.downloadBuffer.begin(), q.downloadBuffer.end(), '\0');
  std::copy_n(text.data(), std::min(text.size(), q.downloadBuffer.size() - 1),
              q.downloadBuffer.begin());
}

// Loads the input as the variant says; the document's series is what the reader left.
CZorvanDoc& Load(FuzzInput& input) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::size_t variant = input.Choose(kVariants);
  doc.m_entryLabel = variant == kIndianByLabel ? "INFY.NS" : "EURUSD";
  if (variant == kCurrencyOfLabel) {
    const std::vector<std::string> parts = input.Parts(2);
    doc.m_entryLabel = parts[0];
    world.WriteFile("Currency/EURUSD.csv", parts[1]);
    // A history outside the currency folder, which no label may reach.
    world.WriteFile("secret.csv", CurrencyFileText(CarriedHistory(kSeedHistory), 10));
    LoadCurrencyFile(doc);
    if (!IsSafeFileComponent(doc.m_entryLabel)) FUZZ_CHECK(doc.quotes.barCount == 0);
  } else if (variant == kCurrencyFile) {
    world.WriteFile("Currency/EURUSD.csv", input.Rest());
    LoadCurrencyFile(doc);
  } else {
    PutInBuffer(doc.quotes, input.Rest());
    ReadQuoteFile(doc.quotes, doc.m_entryLabel, doc.ui(), variant == kIndianBySource);
    ComputeDailyAxisMarks(doc.quotes);
  }
  return doc;
}

std::vector<Seed> QuoteFileSeeds() {
  const auto& rows = CarriedHistory(kSeedHistory);
  const std::string file = CurrencyFileText(rows, 400);
  std::string indian = "Symbol,Series,Date,Prev Close,Last,Open,High,Low,Close,Volume\n";
  for (std::size_t i = rows.size() - 30; i < rows.size(); ++i) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const HistoryRow& r = rows[i];
    const std::string date = r.date.substr(8, 2) + "-" +
                             kMonths[std::stoi(r.date.substr(5, 2)) - 1] + "-" +
                             r.date.substr(0, 4);
    indian += "INFY,EQ," + date + ",0,0," + r.open + "," + r.high + "," + r.low + "," + r.close +
              "," + r.volume + "\n";
  }
  std::string market = "Market,Symbol,Series,Date,Prev,Last,Open,High,Low,Close,Volume\n";
  market += "NSE,SBI,EQ,19-Jun-2019,0,0,5,6,4,5,10\nNSE,SBI,EQ,20-Jun-2019,0,0,5,6,4,5,10\n";
  return {
      {"plain", SeedInput(kPlainBuffer, {file})},
      {"indian", SeedInput(kIndianByLabel, {indian})},
      {"indian-market-column", SeedInput(kIndianBySource, {market})},
      {"currency-file", SeedInput(kCurrencyFile, {CurrencyFileText(rows, 40)})},
      {"currency-label", SeedInput(kCurrencyOfLabel, {"../secret", CurrencyFileText(rows, 40)})},
      {"volume-span-14", SeedInput(kPlainBuffer, {"h\n06/01/04,1,1,1,1,12345678901234\n"})},
      {"volume-span-15", SeedInput(kPlainBuffer, {"h\n06/01/04,1,1,1,1,123456789012345\n"})},
      {"blank-and-short-lines", SeedInput(kPlainBuffer, {"h\n\n06/01/04,1\n,,,,\n\r\n"})},
  };
}

TARVEX_FUZZ_HARNESS(quote_file, QuoteFileSeeds) {
  FuzzInput input(data, size);
  CheckSeries(Load(input).quotes);
}

TARVEX_FUZZ_HARNESS(quote_file_analysis, QuoteFileSeeds) {
  FuzzInput input(data, size);
  AnalyseAndReport(Load(input));
}

}  // namespace
}  // namespace tarvex::fuzz
