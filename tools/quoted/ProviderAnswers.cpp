#include "ProviderAnswers.h"

#include <httplib.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quoted {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain";
constexpr const char* kCsv = "text/csv";
constexpr const char* kGbk = "text/plain; charset=GBK";
// Yahoo leaves the prices of every this many-th bar null.
constexpr std::size_t kNullEvery = 40;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Number(double value) {
  return Format("%.10g", value);
}

std::string Iso(const Date& d) {
  return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}
std::string Compact(const Date& d) {
  return Format("%04d%02d%02d", d.year, d.month, d.day);
}

// "20230103" or "2023-01-03" (one-digit months and days too); false for anything else.
bool ReadDay(const std::string& text, Date& out) {
  if (text.size() == 8 && std::all_of(text.begin(), text.end(), ::isdigit)) {
    const Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                 std::stoi(text.substr(6, 2))};
    return ParseIsoDate(Iso(d), out);
  }
  return ParseIsoDate(text.substr(0, 10), out);
}

std::string Param(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : std::string();
}

std::vector<std::string> SplitList(const std::string& text, const std::string& separators) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text + separators.substr(0, 1)) {
    if (separators.find(c) != std::string::npos) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

Answer Make(int status, const char* type, std::string body) {
  Answer answer;
  answer.status = status;
  answer.contentType = type;
  answer.body = std::move(body);
  return answer;
}

std::string Utf8ToGbk(const std::string& text) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size(), outLeft = out.size();
  char* dst = out.data();
  iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// --- Symbols as each provider writes them, turned back into the names of the histories. ---

struct SuffixPair {
  const char* theirs;
  const char* ours;
};

// The market of a provider's code by its tail, into the suffix of our symbols.
std::string BySuffix(const std::string& code, std::initializer_list<SuffixPair> pairs,
                     bool lowerSuffix) {
  for (const SuffixPair& pair : pairs) {
    const std::string theirs = lowerSuffix ? Lower(pair.theirs) : pair.theirs;
    if (code.size() > theirs.size() &&
        code.compare(code.size() - theirs.size(), theirs.size(), theirs) == 0)
      return Upper(code.substr(0, code.size() - theirs.size())) + pair.ours;
  }
  return Upper(code);
}

// Hong Kong codes have five digits at the Chinese sites and four in our symbols.
std::string HongKong(std::string digits) {
  while (digits.size() > 4 && digits.front() == '0') digits.erase(0, 1);
  while (digits.size() < 4) digits.insert(0, "0");
  return digits + ".HK";
}

std::string FromStooq(const std::string& code) {
  return BySuffix(Lower(code),
                  {{".us", ""}, {".uk", ".L"}, {".de", ".DE"}, {".jp", ".T"}, {".hk", ".HK"}},
                  true);
}
std::string FromAlphaVantage(const std::string& code) {
  return BySuffix(code,
                  {{".LON", ".L"},
                   {".DEX", ".DE"},
                   {".TRT", ".TO"},
                   {".SHH", ".SS"},
                   {".SHZ", ".SZ"},
                   {".PAR", ".PA"}},
                  false);
}
std::string FromEodhd(const std::string& code) {
  return BySuffix(Upper(code),
                  {{".US", ""},
                   {".SHG", ".SS"},
                   {".SHE", ".SZ"},
                   {".HK", ".HK"},
                   {".LSE", ".L"},
                   {".XETRA", ".DE"},
                   {".TSE", ".T"},
                   {".AU", ".AX"},
                   {".TO", ".TO"},
                   {".PA", ".PA"}},
                  false);
}
std::string FromTwelveData(const std::string& symbol, const std::string& exchange) {
  static const std::map<std::string, std::string> kExchanges = {
      {"", ""},        {"SSE", ".SS"}, {"SZSE", ".SZ"}, {"HKEX", ".HK"}, {"LSE", ".L"},
      {"XETR", ".DE"}, {"JPX", ".T"},  {"ASX", ".AX"},  {"TSX", ".TO"},  {"Euronext", ".PA"}};
  const auto it = kExchanges.find(exchange);
  return Upper(symbol) + (it == kExchanges.end() ? "?" : it->second);
}
std::string FromChineseSite(const std::string& code) {
  for (const char* prefix : {"rt_hk", "hk"})
    if (code.rfind(prefix, 0) == 0) return HongKong(code.substr(std::string(prefix).size()));
  if (code.rfind("sh", 0) == 0) return code.substr(2) + ".SS";
  if (code.rfind("sz", 0) == 0) return code.substr(2) + ".SZ";
  return Upper(code);
}
std::string FromEastmoney(const std::string& secid) {
  const std::size_t dot = secid.find('.');
  if (dot == std::string::npos) return Upper(secid);
  const std::string market = secid.substr(0, dot), code = secid.substr(dot + 1);
  if (market == "1") return code + ".SS";
  if (market == "0") return code + ".SZ";
  if (market == "116") return HongKong(code);
  return Upper(secid);
}

// --- Times at the exchange. ---

struct Exchange {
  const char* suffix;
  long gmtOffset;     // seconds
  int sessionMinute;  // local minute of the day the session starts
};
// Fixed offsets (the stand-in keeps no daylight saving): Sydney at its summer offset, whose
// session starts on the previous day in UTC.
const Exchange& ExchangeOf(const std::string& symbol) {
  static const Exchange kExchanges[] = {
      {".SS", 8 * 3600, 9 * 60 + 30}, {".SZ", 8 * 3600, 9 * 60 + 30},
      {".HK", 8 * 3600, 9 * 60 + 30}, {".L", 0, 8 * 60},
      {".DE", 3600, 9 * 60},          {".T", 9 * 3600, 9 * 60},
      {".AX", 11 * 3600, 10 * 60},    {".PA", 3600, 9 * 60},
      {"", -5 * 3600, 9 * 60 + 30}};
  const std::size_t dot = symbol.rfind('.');
  const std::string suffix = dot == std::string::npos ? "" : symbol.substr(dot);
  for (const Exchange& exchange : kExchanges)
    if (suffix == exchange.suffix) return exchange;
  return kExchanges[sizeof kExchanges / sizeof kExchanges[0] - 1];
}

long long SessionStart(const Date& date, const Exchange& exchange) {
  return DaysFromCivil(date) * 86400LL + exchange.sessionMinute * 60LL - exchange.gmtOffset;
}

// Midnight in New York in milliseconds (summer time from April to October, as the stand-in
// keeps it).
long long NewYorkMidnightMs(const Date& date) {
  const int offset = date.month >= 4 && date.month <= 10 ? 4 : 5;
  return (DaysFromCivil(date) * 86400LL + offset * 3600LL) * 1000LL;
}

// --- Histories between dates, splits. ---

std::vector<DailyBar> Between(const std::vector<DailyBar>& bars, const Date* from, const Date* to) {
  std::vector<DailyBar> out;
  for (const DailyBar& bar : bars) {
    const long day = DaysFromCivil(bar.date);
    if (from && day < DaysFromCivil(*from)) continue;
    if (to && day > DaysFromCivil(*to)) continue;
    out.push_back(bar);
  }
  return out;
}

// What a raw price of `date` is divided by for the splits after it.
double SplitsAfter(const Date& date, const std::vector<CorporateAction>& actions) {
  double factor = 1;
  for (const CorporateAction& action : actions)
    if (action.split && DaysFromCivil(action.date) > DaysFromCivil(date))
      factor *= action.newShares / action.oldShares;
  return factor;
}

// The newest bar and the one before it.
const DailyBar& Previous(const std::vector<DailyBar>& bars) {
  return bars.size() > 1 ? bars[bars.size() - 2] : bars.back();
}

// A body cut in the middle of the line that holds its middle byte.
std::string CutInALine(const std::string& body) {
  std::size_t middle = body.size() / 2;
  const std::size_t lineStart = body.rfind('\n', middle);
  const std::size_t lineEnd = body.find('\n', middle);
  if (lineStart != std::string::npos && lineEnd != std::string::npos)
    middle = lineStart + 1 + (lineEnd - lineStart) / 2;
  return body.substr(0, std::max<std::size_t>(middle, 1));
}

}  // namespace

bool ParseFault(const std::string& text, Fault& out) {
  static const std::map<std::string, Fault> kFaults = {{"rate-limit-once", Fault::kRateLimitOnce},
                                                       {"rate-limited", Fault::kRateLimited},
                                                       {"daily-limit", Fault::kDailyLimit},
                                                       {"truncated", Fault::kTruncated},
                                                       {"server-error", Fault::kServerError}};
  const auto it = kFaults.find(text);
  if (it == kFaults.end()) return false;
  out = it->second;
  return true;
}

bool LoadActions(const std::string& folder, ActionData& out) {
  static constexpr const char* kTail = ".events.csv";
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= std::strlen(kTail) ||
        name.compare(name.size() - std::strlen(kTail), std::strlen(kTail), kTail) != 0)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    std::vector<CorporateAction> actions;
    while (std::getline(in, line)) {
      const std::vector<std::string> f = SplitList(line, ",\r");
      CorporateAction action;
      if (f.size() < 3 || !ParseIsoDate(f[0], action.date)) continue;
      const std::string kind = Lower(f[1]);
      const std::size_t colon = f[2].find(':');
      if (kind == "split" && colon != std::string::npos) {
        action.split = true;
        action.newShares = std::atof(f[2].substr(0, colon).c_str());
        action.oldShares = std::atof(f[2].substr(colon + 1).c_str());
        if (action.newShares <= 0 || action.oldShares <= 0) continue;
      } else if (kind == "dividend") {
        action.dividend = std::atof(f[2].c_str());
        if (action.dividend <= 0) continue;
      } else {
        continue;
      }
      actions.push_back(action);
    }
    if (!actions.empty())
      out[Upper(name.substr(0, name.size() - std::strlen(kTail)))] = std::move(actions);
  }
  return true;
}

struct ProviderService::Request {
  const httplib::Request& http;
  std::string handler;               // which answer of the provider
  std::vector<std::string> symbols;  // as the histories name them
};

ProviderService::ProviderService(const QuoteData& data, ActionData actions, ProviderOptions options)
    : data_(data), actions_(std::move(actions)), options_(std::move(options)) {}

const std::vector<DailyBar>* ProviderService::Find(const std::string& symbol) const {
  const auto it = data_.find(Upper(symbol));
  return it == data_.end() || it->second.empty() ? nullptr : &it->second;
}

std::vector<CorporateAction> ProviderService::ActionsOf(const std::string& symbol) const {
  const auto it = actions_.find(Upper(symbol));
  return it == actions_.end() ? std::vector<CorporateAction>() : it->second;
}

int ProviderService::RequestCount(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = requests_.find(Upper(symbol));
  return it == requests_.end() ? 0 : it->second;
}

namespace {

// How each provider takes its key, refuses a wrong one and says that a limit is reached.
struct ProviderRules {
  const char* name;
  const char* keyParam;  // query value of the key; nullptr: no key, "" the Authorization header
  Answer (*refusal)();
  Answer (*limit)(bool daily);
};

Answer Status429(const char* type, const std::string& body) {
  return Make(429, type, body);
}

const ProviderRules kRules[] = {
    {"yahoo", nullptr, nullptr, [](bool) { return Status429(kText, "Too Many Requests\r\n"); }},
    {"stooq", "apikey", [] { return Make(200, kText, "Unauthorized: a valid apikey is needed\n"); },
     [](bool daily) {
       return daily ? Make(200, kText, "Exceeded the daily hits limit\n")
                    : Status429(kText, "Too Many Requests\n");
     }},
    {"alphavantage", "apikey",
     [] {
       return Make(200, kJson,
                   Json{{"Error Message",
                         "the parameter apikey is invalid or missing. Please claim your free API "
                         "key on (https://www.alphavantage.co/support/#api-key)."}}
                       .dump(4));
     },
     [](bool daily) {
       return Make(200, kJson,
                   Json{{"Information",
                         daily ? "Thank you for using Alpha Vantage! Our standard API rate limit "
                                 "is 25 requests per day. Please subscribe to any of the premium "
                                 "plans to instantly remove all daily rate limits."
                               : "Thank you for using Alpha Vantage! Please consider spreading out "
                                 "your free API requests more sparingly (1 request per second)."}}
                       .dump(4));
     }},
    {"tiingo", "",
     [] {
       return Make(401, kJson, Json{{"detail", "Invalid token."}}.dump());
     },
     [](bool daily) {
       return Status429(kJson, Json{{"detail", daily ? "Error: You have run over your daily "
                                                       "request allocation."
                                                     : "Error: You have run over your hourly "
                                                       "request allocation."}}
                                   .dump());
     }},
    {"eodhd", "api_token", [] { return Make(401, kText, "Unauthenticated"); },
     [](bool daily) {
       return daily ? Make(402, kText, "You exceeded your daily API requests limit.")
                    : Status429(kText, "Too Many Requests");
     }},
    {"twelvedata", "apikey",
     [] {
       return Make(200, kJson,
                   Json{{"code", 401},
                        {"message", "**apikey** parameter is incorrect or not specified."},
                        {"status", "error"}}
                       .dump());
     },
     [](bool daily) {
       return Make(200, kJson,
                   Json{{"code", 429},
                        {"message", daily ? "You have run out of API credits for the day."
                                          : "You have run out of API credits for the current "
                                            "minute. 9 API credits were used, with the current "
                                            "limit being 8."},
                        {"status", "error"}}
                       .dump());
     }},
    {"polygon", "apiKey",
     [] {
       return Make(
           401, kJson,
           Json{{"status", "ERROR"}, {"request_id", "q1"}, {"error", "Unknown API Key"}}.dump());
     },
     [](bool) {
       return Status429(kJson, Json{{"status", "ERROR"},
                                    {"request_id", "q2"},
                                    {"error",
                                     "You've exceeded the maximum requests per minute, "
                                     "please wait or upgrade your subscription."}}
                                   .dump());
     }},
    {"eastmoney", nullptr, nullptr, [](bool) { return Status429(kText, "Too Many Requests"); }},
    {"tencent", nullptr, nullptr, [](bool) { return Status429(kText, "Too Many Requests"); }},
    {"sina", nullptr, nullptr, [](bool) { return Status429(kText, "Too Many Requests"); }},
};

const ProviderRules& RulesOf(const std::string& provider) {
  for (const ProviderRules& rules : kRules)
    if (provider == rules.name) return rules;
  return kRules[0];
}

// The key a request brings in the provider's way.
std::string GivenKey(const httplib::Request& req, const ProviderRules& rules) {
  if (std::string(rules.keyParam).empty()) {
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Token ", 0) == 0) return header.substr(6);
    return Param(req, "token");
  }
  std::string key = Param(req, rules.keyParam);
  // Polygon also takes the key as a bearer token.
  const std::string header = req.get_header_value("Authorization");
  if (key.empty() && header.rfind("Bearer ", 0) == 0) key = header.substr(7);
  return key;
}

}  // namespace

ProviderAnswer ProviderService::Serve(const std::string& provider, const Request& request) {
  const ProviderRules& rules = RulesOf(provider);
  if (rules.keyParam && GivenKey(request.http, rules) != options_.key) return {rules.refusal(), {}};
  Fault fault = Fault::kNone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& symbol : request.symbols) {
      const int served = requests_[symbol]++;
      const auto it = options_.faults.find(symbol);
      if (it == options_.faults.end() || fault != Fault::kNone) continue;
      fault = it->second == Fault::kRateLimitOnce && served > 0 ? Fault::kNone : it->second;
    }
  }
  switch (fault) {
    case Fault::kRateLimitOnce:
    case Fault::kRateLimited:
      return {rules.limit(false), {{"Retry-After", "1"}}};
    case Fault::kDailyLimit:
      return {rules.limit(true), {}};
    case Fault::kServerError:
      return {Make(500, kText, "Internal Server Error"), {}};
    case Fault::kNone:
    case Fault::kTruncated:
      break;
  }
  using Handler = ProviderAnswer (ProviderService::*)(const Request&) const;
  static const std::map<std::string, Handler> kHandlers = {
      {"yahoo", &ProviderService::Yahoo},
      {"stooq-history", &ProviderService::StooqHistory},
      {"stooq-quotes", &ProviderService::StooqQuotes},
      {"alphavantage", &ProviderService::AlphaVantage},
      {"tiingo-history", &ProviderService::TiingoHistory},
      {"tiingo-quotes", &ProviderService::TiingoQuotes},
      {"eodhd-history", &ProviderService::EodhdHistory},
      {"eodhd-quotes", &ProviderService::EodhdQuotes},
      {"eodhd-bulk", &ProviderService::EodhdBulk},
      {"twelvedata-history", &ProviderService::TwelveDataHistory},
      {"twelvedata-quotes", &ProviderService::TwelveDataQuotes},
      {"polygon", &ProviderService::Polygon},
      {"eastmoney", &ProviderService::Eastmoney},
      {"tencent", &ProviderService::Tencent},
      {"sina", &ProviderService::Sina}};
  ProviderAnswer answer = (this->*kHandlers.at(request.handler))(request);
  if (fault == Fault::kTruncated) answer.answer.body = CutInALine(answer.answer.body);
  return answer;
}

// --- Yahoo ---

ProviderAnswer ProviderService::Yahoo(const Request& request) const {
  const std::string symbol = request.symbols.front();
  const std::vector<DailyBar>* bars = Find(symbol);
  if (!bars)
    return {Make(404, kJson,
                 Json{{"chart",
                       {{"result", nullptr},
                        {"error",
                         {{"code", "Not Found"},
                          {"description", "No data found, symbol may be delisted"}}}}}}
                     .dump()),
            {}};
  const Exchange& exchange = ExchangeOf(symbol);
  const std::vector<CorporateAction> actions = ActionsOf(symbol);
  const bool latest = Param(request.http, "range") == "1d";
  std::vector<DailyBar> selected;
  if (latest) {
    selected.push_back(bars->back());
  } else {
    const long long from = std::atoll(Param(request.http, "period1").c_str());
    const long long to = std::atoll(Param(request.http, "period2").c_str());
    for (const DailyBar& bar : *bars) {
      const long long start = SessionStart(bar.date, exchange);
      if (start >= from && start < to) selected.push_back(bar);
    }
  }
  Json timestamps = Json::array(), open = Json::array(), high = Json::array(), low = Json::array(),
       close = Json::array(), volume = Json::array(), adjclose = Json::array();
  for (std::size_t i = 0; i < selected.size(); ++i) {
    const DailyBar& bar = selected[i];
    timestamps.push_back(SessionStart(bar.date, exchange));
    const bool null = !latest && (i + 1) % kNullEvery == 0;
    // Prices adjusted for the later splits, as Yahoo gives them.
    const double factor = SplitsAfter(bar.date, actions);
    auto price = [&](double value) { return null ? Json(nullptr) : Json(value / factor); };
    open.push_back(price(bar.open));
    high.push_back(price(bar.high));
    low.push_back(price(bar.low));
    close.push_back(price(bar.close));
    adjclose.push_back(null ? Json(nullptr) : Json(bar.adjClose));
    volume.push_back(null ? Json(nullptr) : Json(std::llround(bar.volume * factor)));
  }
  Json meta = {{"currency", "USD"},
               {"symbol", symbol},
               {"exchangeName", "QTD"},
               {"instrumentType", "EQUITY"},
               {"gmtoffset", exchange.gmtOffset},
               {"timezone", "QTD"},
               {"longName", "Stand-in " + symbol},
               {"regularMarketPrice", bars->back().close},
               {"chartPreviousClose", Previous(*bars).close},
               {"regularMarketDayHigh", bars->back().high},
               {"regularMarketDayLow", bars->back().low},
               {"regularMarketVolume", bars->back().volume},
               {"regularMarketTime", SessionStart(bars->back().date, exchange) + 6 * 3600},
               {"dataGranularity", "1d"}};
  Json result = {{"meta", meta}, {"timestamp", timestamps}};
  if (!latest) {
    Json dividends = Json::object(), splits = Json::object();
    for (const CorporateAction& action : actions) {
      const long long when = SessionStart(action.date, exchange);
      const std::string key = std::to_string(when);
      if (action.split)
        splits[key] = {{"date", when},
                       {"numerator", action.newShares},
                       {"denominator", action.oldShares},
                       {"splitRatio", Number(action.newShares) + ":" + Number(action.oldShares)}};
      else
        dividends[key] = {{"amount", action.dividend / SplitsAfter(action.date, actions)},
                          {"date", when}};
    }
    result["events"] = {{"dividends", dividends}, {"splits", splits}};
  }
  result["indicators"] = {
      {"quote",
       Json::array(
           {{{"open", open}, {"high", high}, {"low", low}, {"close", close}, {"volume", volume}}})},
      {"adjclose", Json::array({{{"adjclose", adjclose}}})}};
  return {Make(200, kJson,
               Json{{"chart", {{"result", Json::array({result})}, {"error", nullptr}}}}.dump()),
          {}};
}

// --- stooq ---

ProviderAnswer ProviderService::StooqHistory(const Request& request) const {
  const std::vector<DailyBar>* bars = Find(request.symbols.front());
  Date from, to;
  const bool hasFrom = ReadDay(Param(request.http, "d1"), from);
  const bool hasTo = ReadDay(Param(request.http, "d2"), to);
  if (!bars) return {Make(200, kText, "No data"), {}};
  const std::vector<DailyBar> selected =
      Between(*bars, hasFrom ? &from : nullptr, hasTo ? &to : nullptr);
  if (selected.empty()) return {Make(200, kText, "No data"), {}};
  std::string body = "Date,Open,High,Low,Close,Volume\r\n";
  for (const DailyBar& bar : selected)
    body += Iso(bar.date) + "," + Number(bar.open) + "," + Number(bar.high) + "," +
            Number(bar.low) + "," + Number(bar.close) + "," + Number(bar.volume) + "\r\n";
  return {Make(200, kCsv, body), {}};
}

ProviderAnswer ProviderService::StooqQuotes(const Request& request) const {
  std::string body = "Symbol,Date,Time,Open,High,Low,Close,Volume,Name\r\n";
  const std::vector<std::string> codes = SplitList(Param(request.http, "s"), " +,");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::vector<DailyBar>* bars = Find(request.symbols[i]);
    const std::string code = Upper(codes[i]);
    if (!bars) {
      body += code + ",N/D,N/D,N/D,N/D,N/D,N/D,N/D,N/D\r\n";
      continue;
    }
    const DailyBar& bar = bars->back();
    body += code + "," + Iso(bar.date) + ",22:00:09," + Number(bar.open) + "," + Number(bar.high) +
            "," + Number(bar.low) + "," + Number(bar.close) + "," + Number(bar.volume) +
            ",STAND-IN " + code + "\r\n";
  }
  return {Make(200, kCsv, body), {}};
}

// --- Alpha Vantage ---

ProviderAnswer ProviderService::AlphaVantage(const Request& request) const {
  const std::string symbol = request.symbols.front();
  const std::vector<DailyBar>* bars = Find(symbol);
  if (Param(request.http, "function") != "TIME_SERIES_DAILY" || !bars)
    return {Make(200, kJson,
                 Json{{"Error Message",
                       "Invalid API call. Please retry or visit the documentation "
                       "(https://www.alphavantage.co/documentation/) for TIME_SERIES_DAILY."}}
                     .dump(4)),
            {}};
  const bool full = Param(request.http, "outputsize") == "full";
  const std::size_t first = full || bars->size() <= 100 ? 0 : bars->size() - 100;
  Json series = Json::object();
  for (std::size_t i = bars->size(); i-- > first;) {
    const DailyBar& bar = (*bars)[i];
    series[Iso(bar.date)] = {{"1. open", Format("%.4f", bar.open)},
                             {"2. high", Format("%.4f", bar.high)},
                             {"3. low", Format("%.4f", bar.low)},
                             {"4. close", Format("%.4f", bar.close)},
                             {"5. volume", Format("%.0f", bar.volume)}};
  }
  Json answer = {{"Meta Data",
                  {{"1. Information", "Daily Prices (open, high, low, close) and Volumes"},
                   {"2. Symbol", Param(request.http, "symbol")},
                   {"3. Last Refreshed", Iso(bars->back().date)},
                   {"4. Output Size", full ? "Full size" : "Compact"},
                   {"5. Time Zone", "US/Eastern"}}},
                 {"Time Series (Daily)", series}};
  return {Make(200, kJson, answer.dump(4)), {}};
}

// --- Tiingo ---

ProviderAnswer ProviderService::TiingoHistory(const Request& request) const {
  const std::string symbol = request.symbols.front();
  const std::vector<DailyBar>* bars = Find(symbol);
  if (!bars)
    return {Make(404, kJson, Json{{"detail", "Error: Ticker '" + symbol + "' not found"}}.dump()),
            {}};
  Date from, to;
  const bool hasFrom = ReadDay(Param(request.http, "startDate"), from);
  const bool hasTo = ReadDay(Param(request.http, "endDate"), to);
  const std::vector<CorporateAction> actions = ActionsOf(symbol);
  Json days = Json::array();
  for (const DailyBar& bar : Between(*bars, hasFrom ? &from : nullptr, hasTo ? &to : nullptr)) {
    double dividend = 0, split = 1;
    for (const CorporateAction& action : actions)
      if (DaysFromCivil(action.date) == DaysFromCivil(bar.date)) {
        if (action.split)
          split = action.newShares / action.oldShares;
        else
          dividend = action.dividend;
      }
    days.push_back({{"date", Iso(bar.date) + "T00:00:00.000Z"},
                    {"close", bar.close},
                    {"high", bar.high},
                    {"low", bar.low},
                    {"open", bar.open},
                    {"volume", bar.volume},
                    {"adjClose", bar.adjClose},
                    {"adjHigh", bar.high * bar.adjClose / bar.close},
                    {"adjLow", bar.low * bar.adjClose / bar.close},
                    {"adjOpen", bar.open * bar.adjClose / bar.close},
                    {"adjVolume", bar.volume},
                    {"divCash", dividend},
                    {"splitFactor", split}});
  }
  return {Make(200, kJson, days.dump()), {}};
}

ProviderAnswer ProviderService::TiingoQuotes(const Request& request) const {
  Json quotes = Json::array();
  for (const std::string& symbol : request.symbols) {
    const std::vector<DailyBar>* bars = Find(symbol);
    if (!bars) continue;
    const DailyBar& bar = bars->back();
    quotes.push_back({{"ticker", symbol},
                      {"timestamp", Iso(bar.date) + "T16:00:00-05:00"},
                      {"last", bar.close},
                      {"tngoLast", bar.close},
                      {"prevClose", Previous(*bars).close},
                      {"open", bar.open},
                      {"high", bar.high},
                      {"low", bar.low},
                      {"volume", bar.volume}});
  }
  return {Make(200, kJson, quotes.dump()), {}};
}

// --- EODHD ---

namespace {
Json EodhdDay(const DailyBar& bar) {
  return {{"date", Iso(bar.date)},
          {"open", bar.open},
          {"high", bar.high},
          {"low", bar.low},
          {"close", bar.close},
          {"adjusted_close", bar.adjClose},
          {"volume", std::llround(bar.volume)}};
}
}  // namespace

ProviderAnswer ProviderService::EodhdHistory(const Request& request) const {
  const std::vector<DailyBar>* bars = Find(request.symbols.front());
  if (!bars) return {Make(404, kText, "Ticker Not Found."), {}};
  Date from, to;
  const bool hasFrom = ReadDay(Param(request.http, "from"), from);
  const bool hasTo = ReadDay(Param(request.http, "to"), to);
  std::vector<DailyBar> selected = Between(*bars, hasFrom ? &from : nullptr, hasTo ? &to : nullptr);
  if (Param(request.http, "order") == "d") std::reverse(selected.begin(), selected.end());
  Json days = Json::array();
  for (const DailyBar& bar : selected) days.push_back(EodhdDay(bar));
  return {Make(200, kJson, days.dump()), {}};
}

ProviderAnswer ProviderService::EodhdQuotes(const Request& request) const {
  std::vector<std::string> codes = {request.http.matches[1]};
  for (const std::string& code : SplitList(Param(request.http, "s"), ",")) codes.push_back(code);
  Json quotes = Json::array();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::vector<DailyBar>* bars = Find(request.symbols[i]);
    if (!bars) {
      quotes.push_back({{"code", codes[i]},
                        {"timestamp", "NA"},
                        {"gmtoffset", 0},
                        {"open", "NA"},
                        {"high", "NA"},
                        {"low", "NA"},
                        {"close", "NA"},
                        {"volume", "NA"},
                        {"previousClose", "NA"},
                        {"change", "NA"},
                        {"change_p", "NA"}});
      continue;
    }
    const DailyBar& bar = bars->back();
    const double previous = Previous(*bars).close;
    quotes.push_back(
        {{"code", codes[i]},
         {"timestamp", SessionStart(bar.date, ExchangeOf(request.symbols[i])) + 6 * 3600},
         {"gmtoffset", 0},
         {"open", bar.open},
         {"high", bar.high},
         {"low", bar.low},
         {"close", bar.close},
         {"volume", std::llround(bar.volume)},
         {"previousClose", previous},
         {"change", bar.close - previous},
         {"change_p", (bar.close - previous) / previous * 100}});
  }
  return {Make(200, kJson, codes.size() == 1 ? quotes[0].dump() : quotes.dump()), {}};
}

ProviderAnswer ProviderService::EodhdBulk(const Request& request) const {
  const std::string exchange = Upper(request.http.matches[1]);
  Json days = Json::array();
  for (const auto& [symbol, bars] : data_) {
    const std::string ticker = symbol.substr(0, symbol.rfind('.'));
    if (FromEodhd(ticker + "." + exchange) != symbol || bars.empty()) continue;
    Json day = EodhdDay(bars.back());
    day["code"] = ticker;
    day["exchange_short_name"] = exchange;
    days.push_back(day);
  }
  return {Make(200, kJson, days.dump()), {}};
}

// --- Twelve Data ---

namespace {
Json TwelveDataError(int code, const std::string& message) {
  return {{"code", code}, {"message", message}, {"status", "error"}};
}
}  // namespace

ProviderAnswer ProviderService::TwelveDataHistory(const Request& request) const {
  const std::string symbol = request.symbols.front();
  const std::vector<DailyBar>* bars = Find(symbol);
  if (!bars)
    return {Make(200, kJson,
                 TwelveDataError(404, "**symbol** not found: " + Param(request.http, "symbol") +
                                          ". Please specify it correctly according to API "
                                          "Documentation.")
                     .dump()),
            {}};
  Date from, to;
  const bool hasFrom = ReadDay(Param(request.http, "start_date"), from);
  const bool hasTo = ReadDay(Param(request.http, "end_date"), to);
  const std::vector<DailyBar> selected =
      Between(*bars, hasFrom ? &from : nullptr, hasTo ? &to : nullptr);
  if (selected.empty())
    return {Make(200, kJson,
                 TwelveDataError(400,
                                 "No data is available on the specified dates. Try setting "
                                 "different start/end dates.")
                     .dump()),
            {}};
  Json values = Json::array();
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    values.push_back({{"datetime", Iso(it->date)},
                      {"open", Number(it->open)},
                      {"high", Number(it->high)},
                      {"low", Number(it->low)},
                      {"close", Number(it->close)},
                      {"volume", Format("%.0f", it->volume)}});
  Json answer = {{"meta",
                  {{"symbol", Param(request.http, "symbol")},
                   {"interval", "1day"},
                   {"exchange", Param(request.http, "exchange")},
                   {"type", "Common Stock"}}},
                 {"values", values},
                 {"status", "ok"}};
  return {Make(200, kJson, answer.dump()), {}};
}

ProviderAnswer ProviderService::TwelveDataQuotes(const Request& request) const {
  const std::vector<std::string> codes = SplitList(Param(request.http, "symbol"), ",");
  Json answer = Json::object();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::vector<DailyBar>* bars = Find(request.symbols[i]);
    if (!bars) {
      answer[codes[i]] = TwelveDataError(404, "**symbol** not found: " + codes[i]);
      continue;
    }
    const DailyBar& bar = bars->back();
    const double previous = Previous(*bars).close;
    answer[codes[i]] = {{"symbol", codes[i]},
                        {"name", "Stand-in " + codes[i]},
                        {"exchange", Param(request.http, "exchange")},
                        {"datetime", Iso(bar.date)},
                        {"open", Number(bar.open)},
                        {"high", Number(bar.high)},
                        {"low", Number(bar.low)},
                        {"close", Number(bar.close)},
                        {"volume", Format("%.0f", bar.volume)},
                        {"previous_close", Number(previous)},
                        {"change", Number(bar.close - previous)},
                        {"percent_change", Number((bar.close - previous) / previous * 100)}};
  }
  const std::string body = codes.size() == 1 ? answer.begin().value().dump() : answer.dump();
  return {Make(200, kJson, body), {}};
}

// --- Polygon ---

ProviderAnswer ProviderService::Polygon(const Request& request) const {
  const std::string ticker = request.http.matches[1];
  const std::vector<DailyBar>* bars = Find(request.symbols.front());
  Date from, to;
  Json answer = {{"ticker", ticker},
                 {"queryCount", 0},
                 {"resultsCount", 0},
                 {"adjusted", Param(request.http, "adjusted") != "false"}};
  if (!ReadDay(request.http.matches[2], from) || !ReadDay(request.http.matches[3], to))
    return {Make(400, kJson,
                 Json{{"status", "ERROR"},
                      {"request_id", "q3"},
                      {"error",
                       "Could not parse the "
                       "dates."}}
                     .dump()),
            {}};
  Json results = Json::array();
  if (bars) {
    std::vector<DailyBar> selected = Between(*bars, &from, &to);
    if (Param(request.http, "sort") == "desc") std::reverse(selected.begin(), selected.end());
    for (const DailyBar& bar : selected)
      results.push_back({{"v", bar.volume},
                         {"vw", (bar.high + bar.low + bar.close) / 3},
                         {"o", bar.open},
                         {"c", bar.close},
                         {"h", bar.high},
                         {"l", bar.low},
                         {"t", NewYorkMidnightMs(bar.date)},
                         {"n", 1000}});
  }
  answer["queryCount"] = results.size();
  answer["resultsCount"] = results.size();
  if (!results.empty()) answer["results"] = results;
  answer["status"] = "OK";
  answer["request_id"] = "q4";
  answer["count"] = results.size();
  return {Make(200, kJson, answer.dump()), {}};
}

// --- East Money ---

ProviderAnswer ProviderService::Eastmoney(const Request& request) const {
  const std::string symbol = request.symbols.front();
  const std::vector<DailyBar>* bars = Find(symbol);
  Json answer = {{"rc", 0}, {"rt", 17}, {"svr", 1}, {"lt", 1}, {"full", 0}, {"dlmkts", ""}};
  if (!bars) {
    answer["data"] = nullptr;
    return {Make(200, kJson, answer.dump()), {}};
  }
  Date from, to;
  const bool hasFrom = ReadDay(Param(request.http, "beg"), from);
  const bool hasTo = ReadDay(Param(request.http, "end"), to);
  Json klines = Json::array();
  for (const DailyBar& bar : Between(*bars, hasFrom ? &from : nullptr, hasTo ? &to : nullptr))
    // date,open,close,high,low,volume in lots of 100 shares,amount
    klines.push_back(Iso(bar.date) + "," + Number(bar.open) + "," + Number(bar.close) + "," +
                     Number(bar.high) + "," + Number(bar.low) + "," +
                     Format("%.0f", std::round(bar.volume / 100)) + "," +
                     Format("%.2f", bar.volume * bar.close));
  const std::string secid = Param(request.http, "secid");
  answer["data"] = {{"code", secid.substr(secid.find('.') + 1)},
                    {"market", std::atoi(secid.c_str())},
                    {"name", "样本" + secid.substr(secid.find('.') + 1)},
                    {"decimal", 2},
                    {"dktotal", bars->size()},
                    {"preKPrice", bars->front().close},
                    {"klines", klines}};
  return {Make(200, kJson, answer.dump()), {}};
}

// --- Tencent and Sina ---

namespace {
// A name in Chinese characters, so that the answers carry GBK text.
std::string ChineseName(const std::string& symbol) {
  return (symbol.find(".HK") != std::string::npos ? "港股" : "股票") +
         symbol.substr(0, symbol.find('.'));
}
}  // namespace

ProviderAnswer ProviderService::Tencent(const Request& request) const {
  const std::vector<std::string> codes = SplitList(request.http.matches[1], ",");
  std::string body;
  bool anyUnknown = false;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::vector<DailyBar>* bars = Find(request.symbols[i]);
    if (!bars) {
      anyUnknown = true;
      continue;
    }
    const DailyBar& bar = bars->back();
    const double previous = Previous(*bars).close;
    const bool hongKong = codes[i].rfind("hk", 0) == 0;
    std::vector<std::string> f(50, "");
    f[0] = hongKong ? "100" : "1";
    f[1] = ChineseName(request.symbols[i]);
    f[2] = codes[i].substr(2);
    f[3] = Format("%.2f", bar.close);
    f[4] = Format("%.2f", previous);
    f[5] = Format("%.2f", bar.open);
    f[6] = hongKong ? Format("%.0f", bar.volume) : Format("%.0f", std::round(bar.volume / 100));
    f[30] = hongKong
                ? Format("%04d/%02d/%02d 16:08:20", bar.date.year, bar.date.month, bar.date.day)
                : Compact(bar.date) + "150003";
    f[31] = Format("%.2f", bar.close - previous);
    f[32] = Format("%.2f", (bar.close - previous) / previous * 100);
    f[33] = Format("%.2f", bar.high);
    f[34] = Format("%.2f", bar.low);
    std::string value;
    for (const std::string& field : f) value += field + "~";
    body += "v_" + codes[i] + "=\"" + value + "\";\n";
  }
  if (anyUnknown) body += "v_pv_none_match=\"1\";\n";
  return {Make(200, kGbk, Utf8ToGbk(body)), {}};
}

ProviderAnswer ProviderService::Sina(const Request& request) const {
  if (request.http.get_header_value("Referer").find("sina.com.cn") == std::string::npos)
    return {Make(403, kText, "Kinsoku jikou desu!"), {}};
  const std::vector<std::string> codes = SplitList(request.http.matches[1], ",");
  std::string body;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::vector<DailyBar>* bars = Find(request.symbols[i]);
    std::string value;
    if (bars) {
      const DailyBar& bar = bars->back();
      const double previous = Previous(*bars).close;
      std::vector<std::string> f;
      if (codes[i].rfind("rt_hk", 0) == 0) {
        f = {"STAND-IN",
             ChineseName(request.symbols[i]),
             Format("%.3f", bar.open),
             Format("%.3f", previous),
             Format("%.3f", bar.high),
             Format("%.3f", bar.low),
             Format("%.3f", bar.close),
             Format("%.3f", bar.close - previous),
             Format("%.3f", (bar.close - previous) / previous * 100),
             Format("%.3f", bar.close - 0.01),
             Format("%.3f", bar.close + 0.01),
             Format("%.0f", bar.volume * bar.close),
             Format("%.0f", bar.volume),
             "0.000",
             "0.000",
             "0.000",
             "0.000",
             Format("%04d/%02d/%02d", bar.date.year, bar.date.month, bar.date.day),
             "16:08"};
      } else {
        f = {ChineseName(request.symbols[i]),  Format("%.3f", bar.open),
             Format("%.3f", previous),         Format("%.3f", bar.close),
             Format("%.3f", bar.high),         Format("%.3f", bar.low),
             Format("%.3f", bar.close - 0.01), Format("%.3f", bar.close + 0.01),
             Format("%.0f", bar.volume),       Format("%.3f", bar.volume * bar.close)};
        while (f.size() < 30) f.push_back(f.size() % 2 ? "100" : Format("%.3f", bar.close));
        f.push_back(Iso(bar.date));
        f.push_back("15:00:00");
        f.push_back("00");
      }
      for (const std::string& field : f) value += field + ",";
    }
    body += "var hq_str_" + codes[i] + "=\"" + value + "\";\n";
  }
  return {Make(200, kGbk, Utf8ToGbk(body)), {}};
}

// --- Routes ---

void ProviderService::Register(httplib::Server& server) {
  // Each route names the provider (for the key and the limits) and the handler, and turns the
  // request's codes into the histories' names.
  using Resolve = std::function<std::vector<std::string>(const httplib::Request&)>;
  auto route = [this, &server](const std::string& pattern, const std::string& provider,
                               const std::string& handler, Resolve resolve) {
    server.Get(pattern, [this, provider, handler, resolve](const httplib::Request& req,
                                                           httplib::Response& res) {
      const ProviderAnswer answer = Serve(provider, Request{req, handler, resolve(req)});
      res.status = answer.answer.status;
      for (const auto& [name, value] : answer.headers) res.set_header(name, value);
      res.set_content(answer.answer.body, answer.answer.contentType.c_str());
    });
  };
  auto one = [](std::function<std::string(const httplib::Request&)> f) -> Resolve {
    return [f](const httplib::Request& req) { return std::vector<std::string>{f(req)}; };
  };
  auto list = [](const char* param, const char* separators,
                 std::string (*from)(const std::string&)) -> Resolve {
    return [=](const httplib::Request& req) {
      std::vector<std::string> symbols;
      for (const std::string& code : SplitList(Param(req, param), separators))
        symbols.push_back(from(code));
      return symbols;
    };
  };
  auto fromPath = [](std::string (*from)(const std::string&)) -> Resolve {
    return [=](const httplib::Request& req) {
      std::vector<std::string> symbols;
      for (const std::string& code : SplitList(req.matches[1], ",")) symbols.push_back(from(code));
      return symbols;
    };
  };
  auto same = [](const std::string& code) { return Upper(code); };

  route(R"(/v8/finance/chart/([^/]+))", "yahoo", "yahoo",
        one([](const httplib::Request& req) { return Upper(req.matches[1]); }));
  route("/q/d/l/", "stooq", "stooq-history",
        one([](const httplib::Request& req) { return FromStooq(Param(req, "s")); }));
  route("/q/l/", "stooq", "stooq-quotes", list("s", " +,", &FromStooq));
  route("/query", "alphavantage", "alphavantage",
        one([](const httplib::Request& req) { return FromAlphaVantage(Param(req, "symbol")); }));
  route(R"(/tiingo/daily/([^/]+)/prices)", "tiingo", "tiingo-history",
        one([](const httplib::Request& req) { return Upper(req.matches[1]); }));
  route(R"(/iex/?)", "tiingo", "tiingo-quotes", list("tickers", ",", same));
  route(R"(/api/eod/([^/]+))", "eodhd", "eodhd-history",
        one([](const httplib::Request& req) { return FromEodhd(req.matches[1]); }));
  route(R"(/api/real-time/([^/]+))", "eodhd", "eodhd-quotes", [](const httplib::Request& req) {
    std::vector<std::string> symbols = {FromEodhd(req.matches[1])};
    for (const std::string& code : SplitList(Param(req, "s"), ","))
      symbols.push_back(FromEodhd(code));
    return symbols;
  });
  route(R"(/api/eod-bulk-last-day/([^/]+))", "eodhd", "eodhd-bulk",
        [](const httplib::Request&) { return std::vector<std::string>(); });
  route("/time_series", "twelvedata", "twelvedata-history", one([](const httplib::Request& req) {
          return FromTwelveData(Param(req, "symbol"), Param(req, "exchange"));
        }));
  route("/quote", "twelvedata", "twelvedata-quotes", [](const httplib::Request& req) {
    std::vector<std::string> symbols;
    for (const std::string& code : SplitList(Param(req, "symbol"), ","))
      symbols.push_back(FromTwelveData(code, Param(req, "exchange")));
    return symbols;
  });
  route(R"(/v2/aggs/ticker/([^/]+)/range/1/day/([0-9-]+)/([0-9-]+))", "polygon", "polygon",
        one([](const httplib::Request& req) {
          std::string ticker = Upper(req.matches[1]);
          std::replace(ticker.begin(), ticker.end(), '.', '-');
          return ticker;
        }));
  route("/api/qt/stock/kline/get", "eastmoney", "eastmoney",
        one([](const httplib::Request& req) { return FromEastmoney(Param(req, "secid")); }));
  route(R"(/q=([^/]*))", "tencent", "tencent", fromPath(&FromChineseSite));
  route(R"(/list=([^/]*))", "sina", "sina", fromPath(&FromChineseSite));
}

}  // namespace quoted
