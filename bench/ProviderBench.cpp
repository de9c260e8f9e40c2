// The quote providers: parsing 1,000 bars (or 1,000 quotes) of each provider's answer format,
// and fetching 500 histories of 10 years from the stand-in over loopback HTTP, four at once
// over kept connections. The answers come from the stand-in's provider formats; the in-process
// fetch runs on a clock that does not wait for the provider's request limits, so it shows what
// the program and the loopback take, and a counter says how long the provider's free limits
// would take. The whole-process fetch is `tarvex-cli fetch` as a user runs it, under the
// provider's limits, into a fresh HIST.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProviderAnswers.h"
#include "WholeProcess.h"
#include "platform/CurlHttpClient.h"
#include "providers/ProviderSession.h"
#include "support/LoopbackServer.h"

namespace tarvex::bench {
namespace {

constexpr const char* kKey = "bench-key-0123";
constexpr int kBars = 1000;

// A steady walk of `count` weekdays ending on 30 June 2023.
std::vector<quoted::DailyBar> Walk(int count, double start, unsigned seed) {
  std::vector<quoted::DailyBar> bars;
  double close = start;
  long day = quoted::DaysFromCivil({2023, 6, 30});
  for (; static_cast<int>(bars.size()) < count; --day) {
    const quoted::Date date = quoted::CivilFromDays(day);
    if (quoted::Weekday(date) == 0 || quoted::Weekday(date) == 6) continue;
    seed = seed * 1103515245u + 12345u;
    close *= 1 + (static_cast<double>(seed >> 16 & 1023) - 511.5) / 51200;
    bars.push_back({date, close * 0.995, close * 1.01, close * 0.99, close, close,
                    1e6 + static_cast<double>(seed % 100000) * 100});
  }
  return {bars.rbegin(), bars.rend()};
}

// Passes requests on and keeps the last answer's body.
class Recording final : public HttpClient {
 public:
  explicit Recording(HttpClient& inner) : inner_(inner) {}
  std::string Get(const HttpRequest& request) override { return Fetch(request).body; }
  HttpAnswer Fetch(const HttpRequest& request) override {
    HttpAnswer answer = inner_.Fetch(request);
    last = answer.body;
    all += answer.body;
    return answer;
  }
  bool DownloadToFile(const std::string&, const std::string&) override { return false; }
  std::string last;
  std::string all;  // every answer, one after another

 private:
  HttpClient& inner_;
};

class ManualClock final : public LimiterClock {
 public:
  double Now() const override { return now_; }
  void Sleep(double seconds) override { now_ += seconds; }

 private:
  double now_ = 1688385600;
};

// The stand-in on loopback over 1,000 bars of AAPL, VOD.L and 600000.SS, 1,000 Shanghai symbols
// for the quote lines and 500 US symbols of 10 years for the fetch.
struct Served {
  Served() {
    data["AAPL"] = Walk(kBars, 150, 1);
    data["VOD.L"] = Walk(kBars, 95, 2);
    data["600000.SS"] = Walk(kBars, 7, 3);
    for (int i = 0; i < kBars; ++i) data[std::to_string(601000 + i) + ".SS"] = Walk(2, 10, i);
    for (int i = 0; i < 500; ++i) data[FetchSymbol(i)] = Walk(2520, 50, 1000 + i);
    quoted::ProviderOptions options;
    options.key = kKey;
    service = std::make_unique<quoted::ProviderService>(data, quoted::ActionData{}, options);
    service->Register(server.server());
    server.server().set_keep_alive_max_count(1000);
    server.Start();
  }
  static std::string FetchSymbol(int i) {
    return std::string("S") + static_cast<char>('A' + i / 26 % 26) +
           static_cast<char>('A' + i % 26);
  }
  ProviderSession Session(HttpClient& http, RateLimiter& limiter) {
    SessionSettings settings;
    ProviderKeys keys;
    for (const ProviderRow& row : Providers()) {
      settings.baseUrls[row.name] = "http://" + server.host();
      if (row.needsKey) keys.Set(row.name, kKey);
    }
    return ProviderSession(http, limiter, keys, settings);
  }

  quoted::QuoteData data;
  std::unique_ptr<quoted::ProviderService> service;
  test::LoopbackServer server;
};

Served& Stand() {
  static Served served;
  return served;
}

// The stand-in's answer for the 1,000 bars of a symbol, as the provider's request asks for it.
std::string HistoryAnswer(const ProviderRow& row, const std::string& symbol) {
  CurlHttpClient curl;
  Recording recording(curl);
  ManualClock clock;
  RateLimiter limiter(clock);
  ProviderSession session = Stand().Session(recording, limiter);
  const HistoryOutcome outcome = session.History(row, symbol, 19000101, 20230630);
  if (!outcome.ok() || outcome.value.bars.rows.size() + outcome.value.bars.skipped() != kBars)
    throw std::runtime_error(std::string(row.name) + ": " + outcome.failure.Message());
  return recording.last;
}

void ParseHistory(benchmark::State& state, const char* provider, const char* symbol) {
  const ProviderRow& row = *FindProvider(provider);
  const ProviderReply reply{200, HistoryAnswer(row, symbol), {}};
  HistoryAsk ask;
  ask.symbol = symbol;
  ask.spelled = *ToProviderSymbol(row.style, symbol);
  ask.from = 19000101;
  ask.to = 20230630;
  for (auto _ : state) {
    HistoryOutcome outcome = row.parseHistory(reply, ask);
    benchmark::DoNotOptimize(outcome.value.bars.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.body.size()));
}

// One answer for the latest quotes of 1,000 symbols.
void ParseQuotes(benchmark::State& state, const char* provider) {
  const ProviderRow& row = *FindProvider(provider);
  std::vector<QuoteAsk> asks;
  for (int i = 0; i < kBars; ++i) {
    const std::string symbol = std::to_string(601000 + i) + ".SS";
    asks.push_back({symbol, *ToProviderSymbol(row.style, symbol)});
  }
  CurlHttpClient curl;
  Recording recording(curl);
  ManualClock clock;
  RateLimiter limiter(clock);
  ProviderSession session = Stand().Session(recording, limiter);
  // The answers of the whole list, one after another: one text of 1,000 quote lines.
  std::vector<std::string> symbols;
  for (const QuoteAsk& ask : asks) symbols.push_back(ask.symbol);
  if (session.Quotes(row, symbols).value.quotes.size() != asks.size())
    throw std::runtime_error(std::string(provider) + ": not every quote came back");
  const ProviderReply reply{200, recording.all, {}};
  for (auto _ : state) {
    QuotesOutcome outcome = row.parseQuotes(reply, asks);
    benchmark::DoNotOptimize(outcome.value.quotes.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// 500 histories of 10 years from Yahoo's format: four at once over kept connections.
void BM_FetchHistories500x10Years(benchmark::State& state) {
  Served& served = Stand();
  const ProviderRow& row = *FindProvider("yahoo");
  std::vector<HistoryTask> tasks;
  for (int i = 0; i < 500; ++i) tasks.push_back({Served::FetchSymbol(i), 20130701, 20230630});
  std::size_t bars = 0;
  for (auto _ : state) {
    CurlHttpClient http{CurlHttpClient::Limits{5000, 60000, 1 << 20, true}};
    ManualClock clock;
    RateLimiter limiter(clock);
    ProviderSession session = served.Session(http, limiter);
    bars = 0;
    for (const HistoryOutcome& outcome : session.Histories(row, tasks)) {
      if (!outcome.ok()) throw std::runtime_error(outcome.failure.Message());
      bars += outcome.value.bars.rows.size();
    }
  }
  state.counters["bars"] = static_cast<double>(bars);
  // What the provider's free request limit alone would take for the 500 requests.
  state.counters["limit_minutes"] = 500.0 / row.limits.perMinute;
}

// `tarvex-cli fetch` of the 500 symbols of 10 years from Yahoo's format into a fresh HIST, as a
// user runs it: the wall time (which Yahoo's 60 requests a minute make), the processor time the
// process took and its peak resident memory (sampled every 20 ms).
void BM_FetchWholeProcess500x10Years(benchmark::State& state) {
  namespace fs = std::filesystem;
  Served& served = Stand();
  std::string folder = (fs::temp_directory_path() / "tarvex-fetch-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::vector<std::string> args = {TARVEX_CLI_PATH,
                                   "--data-dir",
                                   folder,
                                   "--today",
                                   "2023-06-30",
                                   "--provider-url",
                                   "yahoo=http://" + served.server.host(),
                                   "fetch",
                                   "--provider",
                                   "yahoo"};
  for (int i = 0; i < 500; ++i) args.push_back(Served::FetchSymbol(i));
  long peakKb = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    fs::remove_all(fs::path(folder) / "HIST");
    bool started = false;
    const ProcessRun run = RunWholeProcess(args, started);
    if (!started || !run.exitedZero) {
      state.SkipWithError(started ? "the fetch failed" : "tarvex-cli cannot be started");
      break;
    }
    state.SetIterationTime(run.wallSeconds);
    peakKb = std::max(peakKb, run.peakKb);
    cpuSeconds += run.cpuSeconds;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024;
  state.counters["cpu_s"] =
      cpuSeconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["limit_minutes"] = 500.0 / FindProvider("yahoo")->limits.perMinute;
}

const int kRegistered = [] {
  const std::pair<const char*, const char*> histories[] = {
      {"yahoo", "AAPL"},   {"stooq", "AAPL"},         {"alphavantage", "AAPL"},
      {"tiingo", "AAPL"},  {"eodhd", "AAPL"},         {"twelvedata", "VOD.L"},
      {"polygon", "AAPL"}, {"eastmoney", "600000.SS"}};
  for (const auto& [provider, symbol] : histories)
    benchmark::RegisterBenchmark((std::string("BM_ParseHistory1000Bars/") + provider).c_str(),
                                 ParseHistory, provider, symbol)
        ->Unit(benchmark::kMicrosecond);
  for (const char* provider : {"tencent", "sina"})
    benchmark::RegisterBenchmark((std::string("BM_ParseQuotes1000Symbols/") + provider).c_str(),
                                 ParseQuotes, provider)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_FetchHistories500x10Years", BM_FetchHistories500x10Years)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_FetchWholeProcess500x10Years", BM_FetchWholeProcess500x10Years)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1);
  return 0;
}();

}  // namespace
}  // namespace tarvex::bench
