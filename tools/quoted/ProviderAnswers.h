#pragma once
// The stand-in answers in the formats of today's quote providers, from the same histories, on
// the providers' own request paths, so that the program's adapters are tested over real HTTP:
//   GET /v8/finance/chart/SYM?period1=&period2=&interval=1d | ?range=1d      Yahoo chart
//   GET /q/d/l/?s=aapl.us&i=d&d1=&d2=&apikey=   GET /q/l/?s=A+B&f=...&e=csv  stooq CSV
//   GET /query?function=TIME_SERIES_DAILY&symbol=&outputsize=&apikey=       Alpha Vantage
//   GET /tiingo/daily/T/prices?startDate=&endDate=   GET /iex/?tickers=A,B  Tiingo (token header)
//   GET /api/eod/T.EX?from=&to=   /api/real-time/T.EX?s=   /api/eod-bulk-last-day/EX   EODHD
//   GET /time_series?symbol=&exchange=&start_date=&end_date=   GET /quote?symbol=A,B  Twelve Data
//   GET /v2/aggs/ticker/T/range/1/day/FROM/TO?apiKey=                       Polygon
//   GET /api/qt/stock/kline/get?secid=1.600000&beg=&end=                    East Money
//   GET /q=sh600000,hk00700 (GBK)    GET /list=sh600000 (GBK, Referer required)   Tencent, Sina
// Keyed providers check the key and refuse a wrong one in their own way; unknown symbols get
// each provider's "no data" answer. Yahoo answers leave the prices of every 40th bar null (as
// Yahoo does for days without trading) and give prices adjusted for later splits; Alpha Vantage
// and Twelve Data list the newest day first. Faults can be set per symbol.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"

namespace httplib {
class Server;
}

namespace quoted {

// A corporate action of a symbol, from SYMBOL.events.csv beside its history (Date,Kind,Value
// with "split" and a ratio "4:1", or "dividend" and the cash per share).
struct CorporateAction {
  Date date;
  bool split = false;
  double newShares = 1, oldShares = 1;
  double dividend = 0;
};
using ActionData = std::map<std::string, std::vector<CorporateAction>>;
// Reads every SYMBOL.events.csv of a folder (symbols upper-cased). False when the folder cannot
// be read.
bool LoadActions(const std::string& folder, ActionData& out);

// What goes wrong with every request for a symbol.
enum class Fault {
  kNone,
  kRateLimitOnce,  // the first request is refused as over the request limit (Retry-After: 1)
  kRateLimited,    // every request is refused so
  kDailyLimit,     // every request is refused as over the day's requests
  kTruncated,      // the answer breaks off in the middle of a line
  kServerError,    // 500
};
// "rate-limit-once", "rate-limited", "daily-limit", "truncated", "server-error"; false else.
bool ParseFault(const std::string& text, Fault& out);

struct ProviderOptions {
  std::string key = "quoted-key";       // the key every keyed provider accepts
  std::map<std::string, Fault> faults;  // by symbol as the histories name it
};

// One answer with the header lines the providers add (Retry-After).
struct ProviderAnswer {
  Answer answer;
  std::vector<std::pair<std::string, std::string>> headers;
};

class ProviderService {
 public:
  ProviderService(const QuoteData& data, ActionData actions, ProviderOptions options);

  // Registers every provider path. The service must outlive the server's use of it.
  void Register(httplib::Server& server);

  // The requests served for a symbol so far, by all providers.
  int RequestCount(const std::string& symbol) const;

 private:
  struct Request;
  ProviderAnswer Serve(const std::string& provider, const Request& request);

  ProviderAnswer Yahoo(const Request& request) const;
  ProviderAnswer StooqHistory(const Request& request) const;
  ProviderAnswer StooqQuotes(const Request& request) const;
  ProviderAnswer AlphaVantage(const Request& request) const;
  ProviderAnswer TiingoHistory(const Request& request) const;
  ProviderAnswer TiingoQuotes(const Request& request) const;
  ProviderAnswer EodhdHistory(const Request& request) const;
  ProviderAnswer EodhdQuotes(const Request& request) const;
  ProviderAnswer EodhdBulk(const Request& request) const;
  ProviderAnswer TwelveDataHistory(const Request& request) const;
  ProviderAnswer TwelveDataQuotes(const Request& request) const;
  ProviderAnswer Polygon(const Request& request) const;
  ProviderAnswer Eastmoney(const Request& request) const;
  ProviderAnswer Tencent(const Request& request) const;
  ProviderAnswer Sina(const Request& request) const;

  const std::vector<DailyBar>* Find(const std::string& symbol) const;
  std::vector<CorporateAction> ActionsOf(const std::string& symbol) const;

  const QuoteData& data_;
  ActionData actions_;
  ProviderOptions options_;
  mutable std::mutex mutex_;
  std::map<std::string, int> requests_;  // by symbol
};

}  // namespace quoted
