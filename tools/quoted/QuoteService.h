#pragma once
#include <map>
#include <string>
#include <vector>

#include "SampleData.h"

namespace httplib {
class Server;
}

namespace quoted {

// One answer of the service.
struct Answer {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
};

using Params = std::multimap<std::string, std::string>;

// The stand-in quote service over a set of daily histories. Request paths and query keys are
// those the program's loaders send; answers have the layouts their parsers read:
//   GET /table.csv?s=SYM&a=M&b=D&c=Y&d=M&e=D&f=Y&g=d|w   history table, newest first
//   GET /d/quotes.csv?s=A+B&f=sl1d1t1c1ohgv              delayed snapshot lines
//   GET /d/quotes.csv?s=A+B&f=st5l9c6p4b1a3              real-time (ECN) snapshot lines
//   GET /q?s=A+B&d=s                                     HTML quote page
//   GET /18467, /1109048763116, /1109048770117, /1109048772109, /1109048776100,
//       /1109048778119 ?User=&Pswd=&DataType=DATA&Symbol=&Interval=   intraday chart data
//   GET /n/C/CODE.html                                   news page of a symbol
//   GET /chart/intraday.png?s=CODE                       intraday chart of the latest day
//   GET /chart/indicators.png?s=CODE&k=macd|rsi|volume   intraday indicator chart
// Unknown symbols answer 404 (tables, chart data, news) or an "N/A" line (snapshots, which
// answer one line per requested code); malformed queries answer 400. Nothing throws.
class QuoteService {
 public:
  explicit QuoteService(QuoteData data);

  Answer HistoryTable(const Params& params) const;
  Answer Snapshots(const Params& params) const;
  Answer QuotePage(const Params& params) const;
  Answer ChartData(const Params& params) const;
  Answer NewsPage(const std::string& path) const;
  // PNG charts of the latest day's synthesised minute path: it runs from the day's open through
  // its low and high to its close, like the chart data, with noise seeded by the code.
  Answer IntradayChartImage(const Params& params) const;
  Answer IndicatorChartImage(const Params& params) const;

  // The indicator kinds of the indicator chart, in the order pages show them.
  static const std::vector<std::string>& IndicatorKinds();
  // The size of both chart images.
  static constexpr int kChartWidth = 240;
  static constexpr int kChartHeight = 120;

  // The six chart-data paths (variant 1 first).
  static const std::vector<std::string>& ChartDataPaths();

  // Registers every path on a server. The service must outlive the server's use of it.
  void Register(httplib::Server& server) const;

  // Sets a server up so that no client can hold it: many workers, so that clients that send
  // their requests slowly (each holds a worker while it does) leave room for the others; short
  // read and write time-outs; few requests per kept-alive connection; no request body.
  static void LimitClients(httplib::Server& server);
  // The workers of a limited server: how many slow clients it can hold and still answer.
  static constexpr int kWorkers = 128;

  const QuoteData& data() const { return data_; }

 private:
  const std::vector<DailyBar>* Find(const std::string& symbol) const;

  QuoteData data_;
};

}  // namespace quoted
