#include "providers/ProviderSession.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"
#include "providers/Redaction.h"

namespace tarvex {

namespace {

using providers::Fail;

constexpr const char* kUserAgent = "User-Agent: Tarvex/0.1";
constexpr double kDay = 86400;

// Whether trying again can help: a request limit, or a service that failed for now.
bool Retryable(const ProviderFailure& failure) {
  return failure.kind == FailureKind::kRateLimited ||
         (failure.kind == FailureKind::kProviderError && failure.status >= 500);
}

// Seconds of a Retry-After header: a number of seconds or an HTTP date; -1 when it says neither.
double RetryAfterSeconds(std::string_view header, double now) {
  header = TrimBlanks(header);
  if (header.empty()) return -1;
  if (AllDigits(header) && header.size() <= 6) return std::stod(std::string(header));
  std::tm when{};
  const std::string text(header);
  if (!::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &when)) return -1;
  return std::max(0.0, static_cast<double>(::timegm(&when)) - now);
}

// The start of the next day in UTC: when a provider that says its day is used up is asked again.
double NextUtcMidnight(double now) {
  return (std::floor(now / kDay) + 1) * kDay;
}

}  // namespace

std::string LocalMinute(double seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

ProviderSession::ProviderSession(HttpClient& http, RateLimiter& limiter, ProviderKeys keys,
                                 SessionSettings settings)
    : http_(http), limiter_(limiter), keys_(std::move(keys)), settings_(std::move(settings)) {}

std::optional<ProviderFailure> ProviderSession::Prepare(const ProviderRow& row,
                                                        const ProviderRequest& request,
                                                        Prepared& prepared) const {
  const auto own = settings_.baseUrls.find(row.name);
  const std::string url = own != settings_.baseUrls.end() ? own->second : row.baseUrl;
  const std::optional<BaseUrl> base = ParseBaseUrl(url);
  if (!base)
    return Fail(FailureKind::kSettings,
                "its base URL " + RedactSecrets(url, keys_.All()) + " is no http(s) URL");
  const std::string& key = keys_.Find(row.name);
  if (row.needsKey && key.empty())
    return Fail(FailureKind::kKeyMissing, "set " + KeyVariableName(row) + " or add the line " +
                                              row.name + "=KEY to " + kProviderKeysFile);
  if (!key.empty() && row.needsKey && !base->secure && !IsLoopbackHost(base->host))
    return Fail(FailureKind::kSettings,
                "its key goes only over HTTPS or to this computer, and its base URL is plain HTTP");

  HttpRequest& http = prepared.http;
  http.host = base->host;
  http.secure = base->secure;
  http.trustedCa = settings_.trustedCa;
  http.maxBytes = settings_.maxAnswerBytes;
  http.keepErrorBody = true;
  http.path = base->prefix + request.path;
  http.headers = request.headers;
  http.headers.push_back(kUserAgent);
  if (row.needsKey && row.keyPlace == KeyPlace::kQuery)
    http.path += std::string(http.path.find('?') == std::string::npos ? "?" : "&") + row.keyName +
                 "=" + EncodeQueryValue(key);
  if (row.needsKey && row.keyPlace == KeyPlace::kHeader) http.headers.push_back(row.keyName + key);
  prepared.shownUrl = RedactSecrets(
      std::string(http.secure ? "https://" : "http://") + http.host + http.path, keys_.All());
  return std::nullopt;
}

std::string ProviderSession::ShownUrl(const ProviderRow& row,
                                      const ProviderRequest& request) const {
  Prepared prepared;
  if (Prepare(row, request, prepared)) return {};
  return prepared.shownUrl;
}

std::optional<ProviderFailure> ProviderSession::Admit(const ProviderRow& row, int cost) {
  double nextTry = 0;
  switch (limiter_.Acquire(row.name, row.limits, cost, cancelled_, &nextTry)) {
    case RateLimiter::Result::kAdmitted:
      return std::nullopt;
    case RateLimiter::Result::kCancelled:
      return Fail(FailureKind::kCancelled);
    case RateLimiter::Result::kDayUsedUp: {
      ProviderFailure failure = Fail(FailureKind::kDailyLimit);
      failure.nextTry = LocalMinute(nextTry);
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<ProviderFailure> ProviderSession::Send(const Prepared& prepared,
                                                     ProviderReply& reply) {
  if (Cancelled()) return Fail(FailureKind::kCancelled);
  const HttpAnswer answer = http_.Fetch(prepared.http);
  const bool statusAnswer = answer.status >= 300 || (answer.status > 0 && answer.status < 200);
  if (!answer.failure.empty() && !statusAnswer) {
    if (Cancelled()) return Fail(FailureKind::kCancelled);
    // A 2xx status with a failure is an answer that broke off on the way.
    return Fail(FailureKind::kTransport, RedactSecrets(answer.failure, keys_.All()));
  }
  if (answer.capped)
    return Fail(FailureKind::kBadAnswer,
                "the answer is larger than " +
                    std::to_string(settings_.maxAnswerBytes / (1024 * 1024)) + " MB");
  // A client that cannot tell the status (a stand-in of tests) gives it as 0 with an answer.
  reply.status = answer.status == 0 ? 200 : answer.status;
  reply.body = answer.body;
  reply.retryAfter = answer.retryAfter;
  return std::nullopt;
}

double ProviderSession::RetryWait(const ProviderFailure& failure, const ProviderReply& reply,
                                  int attempt) const {
  const double header = RetryAfterSeconds(reply.retryAfter, limiter_.clock().Now());
  if (header >= 0) return header;
  if (failure.retryAfterSeconds >= 0) return failure.retryAfterSeconds;
  return std::pow(2.0, attempt - 1);  // 1, 2, 4 seconds
}

void ProviderSession::Describe(ProviderFailure& failure, const ProviderRow& row,
                               const std::string& symbol, const std::string& shownUrl) {
  failure.provider = row.title;
  if (failure.symbol.empty()) failure.symbol = symbol;
  failure.detail = RedactSecrets(failure.detail, keys_.All());
  failure.url = shownUrl;
  if (failure.kind == FailureKind::kDailyLimit && failure.nextTry.empty()) {
    // The provider said so: it is asked again from the start of the next day in UTC.
    const double next = NextUtcMidnight(limiter_.clock().Now());
    limiter_.BlockUntil(row.name, next);
    failure.nextTry = LocalMinute(next);
  }
}

template <class T, class Parse>
Outcome<T> ProviderSession::Exchange(const ProviderRow& row, const ProviderRequest& request,
                                     int cost, const std::string& symbol, Parse parse) {
  Outcome<T> outcome;
  Prepared prepared;
  if (auto failure = Prepare(row, request, prepared)) {
    outcome.failure = *failure;
  } else {
    for (int attempt = 1;; ++attempt) {
      if (auto refused = Admit(row, cost)) {
        outcome.failure = *refused;
        break;
      }
      ProviderReply reply;
      if (auto failure = Send(prepared, reply)) {
        outcome.failure = *failure;
        break;
      }
      outcome = parse(reply);
      if (outcome.ok() || attempt >= settings_.attempts || !Retryable(outcome.failure)) break;
      const double wait = RetryWait(outcome.failure, reply, attempt);
      if (wait > settings_.longestWait) break;
      if (!limiter_.Wait(wait, cancelled_)) {
        outcome.failure = Fail(FailureKind::kCancelled);
        break;
      }
    }
  }
  if (!outcome.ok()) Describe(outcome.failure, row, symbol, prepared.shownUrl);
  return outcome;
}

HistoryOutcome ProviderSession::History(const ProviderRow& row, const std::string& symbol, int from,
                                        int to) {
  HistoryOutcome outcome;
  std::optional<ProviderSymbol> spelled = ToProviderSymbol(row.style, symbol);
  if (!row.ServesHistory())
    outcome.failure = Fail(FailureKind::kUnsupported, "it gives no histories");
  else if (!spelled)
    outcome.failure = Fail(FailureKind::kUnsupported, "not the market of " + symbol.substr(0, 20));
  else if (!IsRealDay(from) || !IsRealDay(to) || from > to)
    outcome.failure = Fail(FailureKind::kSettings, "the dates asked for are no range of days");
  if (!outcome.ok()) {
    Describe(outcome.failure, row, symbol, {});
    return outcome;
  }
  HistoryAsk ask;
  ask.symbol = symbol;
  ask.spelled = *spelled;
  ask.from = from;
  ask.to = to;
  ask.today = DayFromUnixTime(limiter_.clock().Now(), 0);
  return Exchange<ProviderHistory>(
      row, row.historyRequest(ask), 1, symbol,
      [&](const ProviderReply& reply) { return row.parseHistory(reply, ask); });
}

HistoryOutcome ProviderSession::History(std::span<const ProviderRow* const> rows,
                                        const std::string& symbol, int from, int to) {
  HistoryOutcome first;
  std::vector<std::string> failed;
  for (const ProviderRow* row : rows) {
    HistoryOutcome outcome = History(*row, symbol, from, to);
    if (outcome.ok()) {
      for (const std::string& message : failed)
        outcome.value.notes.push_back("asked " + std::string(row->title) + " after: " + message);
      return outcome;
    }
    if (failed.empty()) first = outcome;
    failed.push_back(outcome.failure.Message());
    if (outcome.failure.kind == FailureKind::kCancelled) return outcome;
  }
  if (rows.empty()) {
    first.failure = Fail(FailureKind::kUnsupported, "no provider of the settings serves it");
    first.failure.symbol = symbol;
  }
  return first;
}

std::vector<HistoryOutcome> ProviderSession::Histories(const ProviderRow& row,
                                                       std::span<const HistoryTask> tasks) {
  std::vector<HistoryOutcome> outcomes(tasks.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < tasks.size(); i = next++)
      outcomes[i] = History(row, tasks[i].symbol, tasks[i].from, tasks[i].to);
  };
  const std::size_t workers =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(row.parallel, 1)), tasks.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return outcomes;
}

QuotesOutcome ProviderSession::Quotes(const ProviderRow& row,
                                      std::span<const std::string> symbols) {
  QuotesOutcome outcome;
  if (!row.ServesQuotes()) {
    outcome.failure = Fail(FailureKind::kUnsupported, "it gives no live quotes");
    Describe(outcome.failure, row, {}, {});
    return outcome;
  }
  // The symbols of each exchange together (a request names one), in the order given.
  std::vector<QuoteAsk> asks;
  for (const std::string& symbol : symbols) {
    std::optional<ProviderSymbol> spelled = ToProviderSymbol(row.style, symbol);
    if (!spelled) {
      ProviderFailure failure = Fail(FailureKind::kUnsupported, "not this market");
      Describe(failure, row, symbol, {});
      outcome.value.missing.push_back(failure);
      continue;
    }
    asks.push_back({symbol, *spelled});
  }
  std::stable_sort(asks.begin(), asks.end(), [](const QuoteAsk& a, const QuoteAsk& b) {
    return a.spelled.exchange < b.spelled.exchange;
  });
  const auto batch = static_cast<std::size_t>(std::max(row.quoteBatch, 1));
  for (std::size_t start = 0; start < asks.size();) {
    std::size_t end = start + 1;
    while (end < asks.size() && end - start < batch &&
           asks[end].spelled.exchange == asks[start].spelled.exchange)
      ++end;
    const std::span<const QuoteAsk> chunk(asks.data() + start, end - start);
    start = end;
    const int cost = row.chargesPerSymbol ? static_cast<int>(chunk.size()) : 1;
    QuotesOutcome part = Exchange<QuoteBatch>(
        row, row.quoteRequest(chunk), cost, chunk.size() == 1 ? chunk.front().symbol : "",
        [&](const ProviderReply& reply) { return row.parseQuotes(reply, chunk); });
    for (LiveQuote& quote : part.value.quotes) outcome.value.quotes.push_back(std::move(quote));
    for (ProviderFailure& failure : part.value.missing) {
      Describe(failure, row, failure.symbol, {});
      outcome.value.missing.push_back(std::move(failure));
    }
    if (part.ok()) continue;
    for (const QuoteAsk& ask : chunk) {
      ProviderFailure failure = part.failure;
      failure.symbol = ask.symbol;
      outcome.value.missing.push_back(failure);
    }
    // What stops every further request stops the list.
    const FailureKind kind = part.failure.kind;
    if (kind == FailureKind::kCancelled || kind == FailureKind::kDailyLimit ||
        kind == FailureKind::kKeyMissing || kind == FailureKind::kKeyRefused ||
        kind == FailureKind::kSettings) {
      outcome.failure = part.failure;
      outcome.failure.symbol.clear();
      break;
    }
  }
  return outcome;
}

MarketDayOutcome ProviderSession::LastDayOfMarket(const ProviderRow& row,
                                                  const std::string& suffix) {
  MarketDayOutcome outcome;
  const Market* market = nullptr;
  for (const Market& candidate : Markets())
    if (suffix == candidate.suffix) market = &candidate;
  const char* exchange = market ? market->SpellingFor(row.style) : nullptr;
  if (!row.ServesMarketDay() || !exchange) {
    outcome.failure = Fail(FailureKind::kUnsupported, "it gives no whole market of " + suffix);
    Describe(outcome.failure, row, {}, {});
    return outcome;
  }
  return Exchange<MarketDay>(
      row, row.marketDayRequest(exchange), 1, {},
      [&](const ProviderReply& reply) { return row.parseMarketDay(reply, *market); });
}

}  // namespace tarvex
