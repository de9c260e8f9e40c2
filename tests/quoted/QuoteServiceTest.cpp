#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"
#include "platform/CurlHttpClient.h"
#include "support/CliRunner.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace quoted {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

// Five trading days over two calendar weeks, the last one a Monday.
QuoteData SmallData() {
  const std::string csv =
      "Date,Open,High,Low,Close,Adj Close,Volume\n"
      "2006-02-23,10,11,9.5,10.5,10.4,1000\n"
      "2006-02-24,10.5,12,10,11,10.9,2000\n"
      "2006-02-25,null,null,null,null,null,null\n"
      "2006-02-27,11,11.5,10.8,11.2,11.2,3000\n"
      "2006-02-28,11.2,11.6,11,11.4,11.4,4000\n"
      "2006-03-06,11.4,12.2,11.3,12,12,5000\n";
  QuoteData data;
  data["600000.SS"] = ParseHistoryCsv(csv);
  return data;
}

Params P(std::initializer_list<std::pair<const std::string, std::string>> pairs) {
  return Params(pairs);
}

TEST(SampleData, GenerationIsDeterministicAndLooksLikeTrading) {
  const QuoteData first = GenerateSampleData(Date{2006, 3, 3});
  const QuoteData second = GenerateSampleData(Date{2006, 3, 3});
  ASSERT_EQ(first.size(), 40u);
  EXPECT_TRUE(first.count("600000.SS") && first.count("000001.SZ"));
  bool adjusted = false;
  for (const auto& [symbol, bars] : first) {
    EXPECT_EQ(FormatHistoryCsv(bars), FormatHistoryCsv(second.at(symbol))) << symbol;
    EXPECT_GT(bars.size(), 470u) << symbol;  // two years of trading days
    EXPECT_LT(bars.size(), 525u) << symbol;
    EXPECT_EQ(DaysFromCivil(bars.back().date), DaysFromCivil(Date{2006, 3, 3}));
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const DailyBar& b = bars[i];
      ASSERT_NE(Weekday(b.date), 0);
      ASSERT_NE(Weekday(b.date), 6);
      ASSERT_GE(b.high, std::max(b.open, b.close)) << symbol;
      ASSERT_LE(b.low, std::min(b.open, b.close)) << symbol;
      ASSERT_GT(b.low, 0);
      ASSERT_GT(b.volume, 0);
      ASSERT_LE(b.adjClose, b.close + 1e-9);
      if (b.adjClose < b.close - 0.005) adjusted = true;
      if (i > 0) {
        ASSERT_LE(std::fabs(b.close / bars[i - 1].close - 1.0), 0.1) << symbol;
      }
    }
    // The files read back as they were written.
    EXPECT_EQ(FormatHistoryCsv(ParseHistoryCsv(FormatHistoryCsv(bars))), FormatHistoryCsv(bars));
  }
  EXPECT_TRUE(adjusted);
}

TEST(SampleData, ReadsTheSharedHistoriesLeavingOutNullRows) {
  QuoteData data;
  ASSERT_TRUE(LoadDataFolder(tarvex::test::QuotesDir(), data));
  ASSERT_TRUE(data.count("000001.SS"));
  for (const DailyBar& bar : data.at("000001.SS")) ASSERT_GT(bar.close, 0);
  EXPECT_EQ(SmallData().at("600000.SS").size(), 5u);  // the "null" row is left out
}

TEST(QuoteService, HistoryTableIsNewestFirstInTheRangeAsked) {
  const QuoteService service(SmallData());
  const Answer daily = service.HistoryTable(P({{"s", "600000.ss"},
                                               {"a", "02"},
                                               {"b", "24"},
                                               {"c", "06"},
                                               {"d", "03"},
                                               {"e", "01"},
                                               {"f", "2006"},
                                               {"g", "d"},
                                               {"ignore", ".csv"}}));
  EXPECT_EQ(daily.status, 200);
  EXPECT_EQ(daily.body,
            "Date,Open,High,Low,Close,Volume,Adj Close\n"
            "28-Feb-06,11.20,11.60,11.00,11.40,4000,11.40\n"
            "27-Feb-06,11.00,11.50,10.80,11.20,3000,11.20\n"
            "24-Feb-06,10.50,12.00,10.00,11.00,2000,10.90\n");
  // Weekly bars are dated on the first trading day of their week; day 31 of February means
  // its last day.
  const Answer weekly = service.HistoryTable(P({{"s", "600000.SS"},
                                                {"a", "1"},
                                                {"b", "1"},
                                                {"c", "6"},
                                                {"d", "02"},
                                                {"e", "31"},
                                                {"f", "06"},
                                                {"g", "w"}}));
  EXPECT_EQ(weekly.body,
            "Date,Open,High,Low,Close,Volume,Adj Close\n"
            "27-Feb-06,11.00,11.60,10.80,11.40,7000,11.40\n"
            "23-Feb-06,10.00,12.00,9.50,11.00,3000,10.90\n");
}

TEST(QuoteService, BadQueriesAndUnknownSymbolsAnswerAsAServiceWould) {
  const QuoteService service(SmallData());
  const struct {
    Params params;
    int status;
  } cases[] = {
      {P({{"s", "NOPE.SS"}}), 404},
      {P({}), 400},
      {P({{"s", "600000.SS"}, {"a", "x1"}, {"b", "1"}, {"c", "06"}}), 400},
      {P({{"s", "600000.SS"}, {"a", "13"}, {"b", "1"}, {"c", "06"}}), 400},
      {P({{"s", "600000.SS"}, {"a", "1"}, {"b", "1"}, {"c", "123456"}}), 400},
      {P({{"s", "600000.SS"}, {"g", "m"}}), 400},
  };
  for (const auto& c : cases) EXPECT_EQ(service.HistoryTable(c.params).status, c.status);
  // A range without bars answers the header alone.
  EXPECT_EQ(service
                .HistoryTable(P({{"s", "600000.SS"},
                                 {"a", "1"},
                                 {"b", "1"},
                                 {"c", "99"},
                                 {"d", "2"},
                                 {"e", "1"},
                                 {"f", "99"}}))
                .body,
            "Date,Open,High,Low,Close,Volume,Adj Close\n");
  EXPECT_EQ(service.Snapshots(P({{"s", "600000.SS"}, {"f", "xyz"}})).status, 400);
  EXPECT_EQ(service.Snapshots(P({{"s", "+"}, {"f", "sl1d1t1c1ohgv"}})).status, 400);
  EXPECT_EQ(service.QuotePage(P({})).status, 400);
  EXPECT_EQ(service.NewsPage("/n/6/600000.SS.html").status, 200);
  for (const char* path : {"/n/7/600000.SS.html", "/n/6/NOPE.html", "/n/6/.html", "/n/600000.SS"})
    EXPECT_EQ(service.NewsPage(path).status, 404) << path;
}

TEST(QuoteService, SnapshotsAnswerOneLinePerCodeInBothLayouts) {
  const QuoteService service(SmallData());
  // "+" arrives as a blank when the query did not encode it.
  const Answer delayed =
      service.Snapshots(P({{"s", "600000.SS 600000.ss+X<b>"}, {"f", "sl1d1t1c1ohgv"}}));
  EXPECT_EQ(delayed.body,
            "\"600000.SS\",12.00,\"3/6/2006\",\"3:00pm\",+0.60,11.40,12.20,11.30,5000\n"
            "\"600000.SS\",12.00,\"3/6/2006\",\"3:00pm\",+0.60,11.40,12.20,11.30,5000\n"
            "\"XB\",0.00,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\n");
  const Answer ecn = service.Snapshots(P({{"s", "+600000.SS+NOPE"}, {"f", "st5l9c6p4b1a3"}}));
  EXPECT_EQ(ecn.body,
            "\"600000.SS\",\"3:00pm\",12.00,+0.60,\"+5.26%\",11.99,12.01\n"
            "\"NOPE\",\"N/A\",0.00,N/A,\"N/A\",N/A,N/A\n");
}

TEST(QuoteService, QuotePageCarriesTheLabelsOfEachSymbol) {
  QuoteData data = SmallData();
  data["000001.SS"] = data["600000.SS"];
  const QuoteService service(std::move(data));
  const std::string page = service.QuotePage(P({{"s", "600000.SS+000001.SS+NOPE"}})).body;
  const std::size_t stock = page.find("600000.SS"), index = page.find("000001.SS"),
                    unknown = page.find("NOPE");
  ASSERT_LT(stock, index);
  ASSERT_LT(index, unknown);
  const std::string block = page.substr(stock, index - stock);
  for (const char* label :
       {"View:", "Summary", "Last Trade:<", "Trade Time:<", "Change:<", "Prev Close:<", "Open:<",
        "Bid:<", "Ask:<", "Day's Range:<", "52wk Range:<", "Volume:<", ">Avg Vol", "Est:<", "EPS",
        "P/E", "Market Cap:<", "Yield:<"})
    EXPECT_NE(block.find(label), std::string::npos) << label;
  EXPECT_NE(block.find("<big><b>12.00</b></big></td>"), std::string::npos);
  EXPECT_NE(block.find("+0.60 (+5.26%)"), std::string::npos);
  EXPECT_NE(block.find("11.30 - 12.20</td>"), std::string::npos);
  EXPECT_NE(page.substr(index, unknown - index).find("Index Value:<"), std::string::npos);
  EXPECT_EQ(page.substr(unknown).find("Last Trade:"), std::string::npos);
}

// Intraday bars synthesised from the daily bars must add up to them.
TEST(QuoteService, ChartDataAddsUpToTheDailyBarsOnEveryPath) {
  const QuoteData data = GenerateSampleData(Date{2006, 3, 3});
  const std::vector<DailyBar>& daily = data.at("600000.SS");
  const QuoteService service(data);
  tarvex::test::LoopbackServer server;
  service.Register(server.server());
  server.Start();
  tarvex::CurlHttpClient client;

  std::string first;
  for (const std::string& path : QuoteService::ChartDataPaths()) {
    const std::string body =
        client.Get({server.host(),
                    path + "?User=u&Pswd=p&DataType=DATA&Symbol=600000.SS-30&Interval=30" +
                        (path == "/18467" ? ":255" : ""),
                    "", 2000000});
    if (first.empty()) first = body;
    EXPECT_EQ(body, first) << path;
  }
  const std::vector<std::string> lines = Lines(first);
  ASSERT_GT(lines.size(), 4u + 410u);
  // Four header lines, then days of eight 30-minute bars, oldest first.
  std::size_t day = daily.size() - (lines.size() - 4) / 8;
  for (std::size_t row = 4; row < lines.size(); row += 8, ++day) {
    double high = 0, low = 1e9, volume = 0;
    std::vector<std::string> f;
    for (std::size_t k = 0; k < 8; ++k) {
      f = Split(lines[row + k], '\t');
      ASSERT_EQ(f.size(), 6u) << lines[row + k];
      if (k == 0) {
        EXPECT_NEAR(std::stod(f[1]), daily[day].open, 1e-9);
        EXPECT_EQ(f[0].substr(0, 10),
                  Lines(FormatHistoryCsv({daily[day]}))[1].substr(0, 10).replace(4, 1, "/").replace(
                      7, 1, "/"));
      }
      high = std::max(high, std::stod(f[2]));
      low = std::min(low, std::stod(f[3]));
      volume += std::stod(f[5]);
    }
    EXPECT_NEAR(std::stod(f[4]), daily[day].close, 1e-9);
    EXPECT_NEAR(high, daily[day].high, 1e-9);
    EXPECT_NEAR(low, daily[day].low, 1e-9);
    EXPECT_NEAR(volume, daily[day].volume, 8.0);
  }
  EXPECT_EQ(day, daily.size());

  // One-minute labels get the close, average, volume layout.
  const std::vector<std::string> minute = Lines(
      client.Get({server.host(), "/18467?User=u&Pswd=p&DataType=DATA&Symbol=600000.SS-1&Interval=1",
                  "", 2000000}));
  ASSERT_GT(minute.size(), 414u);
  EXPECT_EQ(Split(minute[4], '\t').size(), 4u);
  EXPECT_EQ(Split(minute[4], '\t')[0].substr(11), "09:30");
  EXPECT_EQ(Split(minute.back(), '\t')[0], "2006/03/03 14:59");
}

TEST(QuoteService, ChartDataRefusesIncompleteQueries) {
  const QuoteService service(SmallData());
  const struct {
    Params params;
    int status;
  } cases[] = {
      {P({{"Pswd", "p"}, {"DataType", "DATA"}, {"Symbol", "600000.SS"}, {"Interval", "5"}}), 401},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "X"},
          {"Symbol", "600000.SS"},
          {"Interval", "5"}}),
       400},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "DATA"},
          {"Symbol", "600000.SS"},
          {"Interval", "0"}}),
       400},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "DATA"},
          {"Symbol", "600000.SS"},
          {"Interval", "-5"}}),
       400},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "DATA"},
          {"Symbol", "600000.SS"},
          {"Interval", "99999"}}),
       400},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "DATA"},
          {"Symbol", "NOPE-5"},
          {"Interval", "5"}}),
       404},
      {P({{"User", "u"},
          {"Pswd", "p"},
          {"DataType", "DATA"},
          {"Symbol", "600000.SS-w"},
          {"Interval", "60"}}),
       200},
  };
  for (const auto& c : cases) EXPECT_EQ(service.ChartData(c.params).status, c.status);
}

TEST(QuoteService, ServesEveryPathOverHttpWithoutFallingOverOnOddQueries) {
  const QuoteService service(SmallData());
  tarvex::test::LoopbackServer server;
  service.Register(server.server());
  server.Start();
  tarvex::CurlHttpClient client;
  auto get = [&](const std::string& path) { return client.Get({server.host(), path, "", 100000}); };
  EXPECT_NE(get("/table.csv?s=600000.SS&d=03&e=03&f=06&g=d&a=11&b=03&c=02&ignore=.csv")
                .find("28-Feb-06,11.20"),
            std::string::npos);
  EXPECT_NE(get("/d/quotes.csv?s=600000.SS%2B600000.SS&f=sl1d1t1c1ohgv&e=.csv").find("12.00"),
            std::string::npos);
  EXPECT_NE(get("/q?s=600000.SS&d=s").find("Last Trade:<"), std::string::npos);
  EXPECT_NE(get("/n/6/600000.SS.html").find("600000.SS"), std::string::npos);
  for (const char* odd :
       {"/table.csv?s=%00%FF&a=%", "/table.csv?s=600000.SS&c=99999999999",
        "/d/quotes.csv?s=&f=", "/n/x/y.html", "/18467?Symbol=&Interval=:", "/nothing"})
    EXPECT_EQ(get(odd), "") << odd;  // refused, and the server still answers afterwards
  EXPECT_NE(get("/q?s=600000.SS").find("Summary"), std::string::npos);
  // Requested codes are echoed only with the characters a ticker can hold.
  const std::string page = get("/q?s=%3Cscript%3E");
  EXPECT_NE(page.find("no quote"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quoted

namespace quoted {
namespace {

TEST(QuoteData, KeepUntilServesTheHistoriesAsOfADay) {
  QuoteData data = GenerateSampleData(Date{2006, 3, 3});
  KeepUntil(data, Date{2005, 12, 30});
  ASSERT_FALSE(data.empty());
  for (const auto& [symbol, bars] : data) {
    ASSERT_FALSE(bars.empty()) << symbol;
    EXPECT_LE(DaysFromCivil(bars.back().date), DaysFromCivil(Date{2005, 12, 30})) << symbol;
    EXPECT_EQ(DaysFromCivil(bars.back().date), DaysFromCivil(Date{2005, 12, 30})) << symbol;
  }
}

// A folder generated and then served answers today's requests: the generated set ends today,
// as the set the plain start serves does, unless --end says otherwise.
TEST(QuotedProgram, GenerateEndsTodayUnlessToldOtherwise) {
  tarvex::test::TempDataFolder folder;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const Date today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  const struct {
    std::vector<std::string> endArgs;
    Date end;
  } cases[] = {{{}, today}, {{"--end", "2006-03-03"}, Date{2006, 3, 3}}};
  for (const auto& c : cases) {
    const std::string dir = folder.File("generated-" + std::to_string(c.end.year));
    std::vector<std::string> args{"--generate", dir};
    args.insert(args.end(), c.endArgs.begin(), c.endArgs.end());
    const auto run = tarvex::test::RunProgram(TARVEX_QUOTED_PATH, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QuoteData written;
    ASSERT_TRUE(LoadDataFolder(dir, written));
    const QuoteData expected = GenerateSampleData(c.end);
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [symbol, bars] : expected)
      EXPECT_EQ(FormatHistoryCsv(written.at(symbol)), FormatHistoryCsv(bars)) << symbol;
  }
}

}  // namespace
}  // namespace quoted
