#pragma once
// What the provider tests share: stored answers, a clock that moves on instead of sleeping, and
// an HTTP client that answers from a script.
#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "providers/ProviderTable.h"
#include "providers/RateLimiter.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// A stored answer of tests/data/providers.
inline std::string ProviderFixture(const std::string& name) {
  std::ifstream in(SourceDir() + "/tests/data/providers/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A clock that stands still until something sleeps; a sleep moves it on by the time asked.
class SteppingClock final : public LimiterClock {
 public:
  explicit SteppingClock(double start = 1700000000) : now_(start) {}
  double Now() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
  }
  void Sleep(double seconds) override {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += seconds;
    slept_ += seconds;
  }
  double slept() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slept_;
  }

 private:
  mutable std::mutex mutex_;
  double now_;
  double slept_ = 0;
};

// Answers requests from a script, the last answer repeating; records every request.
class ScriptedHttp final : public HttpClient {
 public:
  std::string Get(const HttpRequest& request) override { return Fetch(request).body; }
  HttpAnswer Fetch(const HttpRequest& request) override {
    std::lock_guard<std::mutex> lock(mutex_);
    requests.push_back(request);
    if (answers.empty()) return {};
    HttpAnswer answer = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }
  bool DownloadToFile(const std::string&, const std::string&) override { return false; }

  // An answer with a status (and the body kept, as the providers' requests ask).
  void Add(long status, std::string body, std::string retryAfter = {}) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.retryAfter = std::move(retryAfter);
    if (status < 200 || status >= 300) answer.failure = "status";
    answers.push_back(answer);
  }

  std::deque<HttpAnswer> answers;
  std::vector<HttpRequest> requests;

 private:
  std::mutex mutex_;
};

inline const ProviderRow& Row(const char* name) {
  const ProviderRow* row = FindProvider(name);
  if (!row) throw std::runtime_error(std::string("no provider ") + name);
  return *row;
}

inline HistoryAsk AskFor(const ProviderRow& row, const std::string& symbol, int from, int to) {
  HistoryAsk ask;
  ask.symbol = symbol;
  ask.spelled = ToProviderSymbol(row.style, symbol).value_or(ProviderSymbol{});
  ask.from = from;
  ask.to = to;
  return ask;
}

inline std::vector<QuoteAsk> QuoteAsks(const ProviderRow& row,
                                       const std::vector<std::string>& symbols) {
  std::vector<QuoteAsk> asks;
  for (const std::string& symbol : symbols)
    asks.push_back({symbol, ToProviderSymbol(row.style, symbol).value_or(ProviderSymbol{})});
  return asks;
}

}  // namespace tarvex::test
