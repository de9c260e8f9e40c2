// Every answer of the quote service the program parses, through a scripted HTTP client: the
// parts of the input are the answers to the requests in order (a snapshot before the history
// it is merged with). The first byte chooses what is asked for.
#include <array>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "quotes/CListHolder.h"
#include "quotes/CListQuoteLoader.h"
#include "settings/COptionsDlg.h"
#include "settings/CUrlSettings.h"
#include "settings/SettingsFile.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

enum Variant : std::size_t {
  kHistoryDaily,
  kHistoryWeeklyWithForecast,
  kDelayedAndHistory,
  kEcnAndHistory,
  kIntradayChartData,
  kIndianPage,
  kSpecifiedUrl,  // part 0 is the download URL file, the answers follow
  kListCsv,
  kListEcn,
  kListPage,
  kVariants
};

// The codes of the list the list answers are parsed for: Shanghai and Shenzhen codes, one that
// is the tail of another, and a labelled entry.
constexpr const char* kListText =
    "zx7No, 600519.SS 000001.SZ 600036.SS 1600036.SS 茅台(600519.SS) IBM";

bool IsListVariant(std::size_t variant) {
  return variant >= kListCsv;
}

// Writes the Options and download-URL files the variant asks for and sets the document up as
// the analysis run would find it.
void Configure(CZorvanDoc& doc, std::size_t variant, const std::string& urlFile) {
  const char* quotes = variant == kDelayedAndHistory ? "Hist. and Delayed Quotes"
                       : variant == kEcnAndHistory   ? "Hist. and ECN Quotes"
                                                     : "Only Hist. Quotes";
  const char* period = variant == kHistoryWeeklyWithForecast ? "Weekly"
                       : variant == kIntradayChartData       ? "5 min"
                                                             : "Daily";
  const bool specified = variant == kIndianPage || variant == kSpecifiedUrl;
  const char* latest = variant == kListEcn    ? "Real-Time ECN"
                       : variant == kListPage ? "Data Source 1"
                                              : "Data Source 2";
  WriteOptions(doc,
               {{COptionsDlg::kQuotes, quotes},
                {COptionsDlg::kTimeFrame, period},
                {COptionsDlg::kHistSource, specified ? "Specified Data Source" : "Data Source 1"},
                {COptionsDlg::kLatestSource, latest}});

  CUrlSettings::Fields urls;
  urls[2] = "http://www.nse-india.com/hist?s=";
  urls[3] = ".csv";
  World::Get().WriteFile("Web-URL.txt",
                         variant == kSpecifiedUrl ? urlFile : CUrlSettings::EncodeUrlFile(urls));
  World::Get().WriteFile("List1.csv", kListText);

  doc.m_entryCode = "600519.SS";
  doc.m_entryLabel = variant == kIntradayChartData ? "600519.SS-5" : "600519.SS";
  doc.m_symbol = doc.m_entryLabel;
  doc.m_forecastOn = variant == kHistoryWeeklyWithForecast ? 1 : 0;
  doc.m_quoteSource = 2;
}

struct Setup {
  std::size_t variant;
};

Setup Prepare(FuzzInput& input) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  const std::size_t variant = input.Choose(kVariants);
  std::vector<std::string> parts = input.Parts(3);
  std::string urlFile;
  if (variant == kSpecifiedUrl) {
    urlFile = parts[0];
    parts.erase(parts.begin());
  }
  Configure(doc, variant, urlFile);
  world.http.answers = parts;
  return {variant};
}

std::vector<Seed> WebAnswerSeeds() {
  const auto& rows = CarriedHistory(kSeedHistory);
  // One answer longer than a parse keeps; the others short.
  const std::string history = HistoryAnswerText(rows, 420);
  const std::string shortHistory = HistoryAnswerText(rows, 60);
  const HistoryRow& last = rows.back();
  const std::string delayed = "\"600519.SS\"," + last.close + ",\"12/31/2016\",\"3:00pm\",+1.5," +
                              last.open + "," + last.high + "," + last.low + "," + last.volume +
                              "\r\n";
  const std::string ecn = "\"600519.SS\",\"3:00pm\"," + last.close + ",+1.5,\"+0.45%\"," +
                          last.low + "," + last.high + "\r\n";
  std::string chartData = "Symbol\t600519.SS\nInterval\t5\nFields\t\n\n";
  for (std::size_t i = rows.size() - 50; i < rows.size(); ++i)
    chartData += rows[i].date + " 10:05\t" + rows[i].open + "\t" + rows[i].high + "\t" +
                 rows[i].low + "\t" + rows[i].close + "\t" + rows[i].volume + "\n";
  std::string indian = "Symbol,Series,Date,Prev,Last,Open,High,Low,Close,Volume\n";
  for (int d = 10; d <= 28; ++d)
    indian += "INFY,EQ," + std::to_string(d) + "-Jun-2019,1,2,100,110,90,105,5000\n";
  std::string listCsv;
  for (const char* code : {"600519.SS", "000001.SZ", "600036.SS", "1600036.SS"})
    listCsv += std::string("\"") + code + "\",10.5,\"3/3/2006\",\"3:00pm\",+0.5,10,11,9,12345\n";
  std::string listEcn;
  for (const char* code : {"1600036.SS", "600036.SS", "000001.SZ", "600519.SS"})
    listEcn += std::string("\"") + code + "\",\"3:00pm\",10.5,+0.5,\"+5%\",10.4,10.6\n";
  std::string page = "<html><body>";
  for (const char* code : {"600519.SS", "000001.SZ"})
    page += std::string("<h1>") + code +
            "</h1>View: <a>Basic</a> Summary<table><tr><td>Last Trade:</td><td><big><b>10.50"
            "</b></big></td></tr><tr><td>Change:</td><td>+0.50 (5.00%)</td></tr><tr><td>Day's "
            "Range:</td><td>9.00 - 11.00</td></tr><tr><td>Volume:</td><td>12,345</td></tr>"
            "</table>";
  page += "</body></html>";
  const std::string urlFile = "dUz4,dUz4,dUz4,http://h:80/t.csv?s=dUz4,&x=1dUz4,dUz4,";
  return {
      {"history", SeedInput(kHistoryDaily, {history})},
      {"history-weekly-forecast", SeedInput(kHistoryWeeklyWithForecast, {shortHistory})},
      {"delayed-snapshot", SeedInput(kDelayedAndHistory, {delayed, shortHistory})},
      {"ecn-snapshot", SeedInput(kEcnAndHistory, {ecn, shortHistory})},
      {"intraday-chart-data", SeedInput(kIntradayChartData, {chartData})},
      {"indian-page", SeedInput(kIndianPage, {indian})},
      {"specified-url", SeedInput(kSpecifiedUrl, {urlFile, shortHistory})},
      {"list-csv", SeedInput(kListCsv, {listCsv})},
      {"list-ecn", SeedInput(kListEcn, {listEcn})},
      {"list-page", SeedInput(kListPage, {page})},
      {"history-header-lines", SeedInput(kHistoryDaily, {"<html>\n\n\n1,2,3\n" + shortHistory})},
  };
}

TARVEX_FUZZ_HARNESS(web_answers, WebAnswerSeeds) {
  FuzzInput input(data, size);
  const Setup setup = Prepare(input);
  CZorvanDoc& doc = World::Get().doc();
  LoadOptions(doc);
  LoadUrls(doc);
  if (IsListVariant(setup.variant)) {
    ListRows rows;
    const auto entries = CListHolder::ParseEntries(kListText);
    std::string label;
    for (int i = 0; i < kListSlots; ++i) CListHolder::SplitEntry(entries[i], label, rows[i][0]);
    doc.listQuotes.FetchList(QuoteRequestOf(doc), QuoteServicesOf(doc), rows);
    return;
  }
  LoadWebQuotes(doc);
  CheckSeries(doc.quotes);
}

// The answers go through the analysis run (or the list load) as a user's click sends them.
TARVEX_FUZZ_HARNESS(web_answers_analysis, WebAnswerSeeds) {
  FuzzInput input(data, size);
  const Setup setup = Prepare(input);
  CZorvanDoc& doc = World::Get().doc();
  if (IsListVariant(setup.variant)) {
    LoadList(doc, 1);
    return;
  }
  RunAnalysis(doc);
  CheckSeries(doc.quotes);
  ReportOn(doc);
}

}  // namespace
}  // namespace tarvex::fuzz
