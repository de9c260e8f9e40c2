#pragma once
// The transport of the providers: it asks a provider's adapter for the request, adds the key
// (query or header, as the provider's row says), sends it through the HTTP client when the
// rate limiter lets it, retries what a request limit refused (as Retry-After says, or after 1,
// 2, 4 seconds; three attempts), hands the answer to the adapter's parser and names provider,
// symbol and reason in every failure. Keys never leave it except in the request itself: the
// URLs and texts of its failures pass through RedactSecrets.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "providers/ProviderChoice.h"
#include "providers/ProviderKeys.h"
#include "providers/ProviderTable.h"
#include "providers/RateLimiter.h"

namespace tarvex {

struct SessionSettings {
  std::map<std::string, std::string> baseUrls;  // provider name -> base URL, over the table's
  std::string trustedCa;  // CA file or folder HTTPS is verified against; empty: the system's
  std::size_t maxAnswerBytes = 64 * 1024 * 1024;  // a larger answer is refused, never cut
  int attempts = 3;
  double longestWait = 120;  // a provider that asks to wait longer is not waited for
};

// One symbol's history to fetch.
struct HistoryTask {
  std::string symbol;
  int from = 0;  // yyyymmdd
  int to = 0;
};

class ProviderSession {
 public:
  ProviderSession(HttpClient& http, RateLimiter& limiter, ProviderKeys keys,
                  SessionSettings settings = {});

  // While `cancelled` answers true, waits end and no further request is sent. Set it before
  // the session is used from several threads.
  void SetCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

  // The daily bars of a symbol between two dates (both included) from one provider.
  HistoryOutcome History(const ProviderRow& row, const std::string& symbol, int from, int to);
  // The same from the first of `rows` that gives it; a failure of the first provider stands for
  // all when none does. A bar set from a later provider notes which ones failed before.
  HistoryOutcome History(std::span<const ProviderRow* const> rows, const std::string& symbol,
                         int from, int to);
  // Several histories from one provider, a few at once where the provider allows it (its row's
  // `parallel`), over shared connections; the outcomes in the order of the tasks.
  std::vector<HistoryOutcome> Histories(const ProviderRow& row, std::span<const HistoryTask> tasks);
  // The latest quotes of several symbols, in as few requests as the provider allows.
  QuotesOutcome Quotes(const ProviderRow& row, std::span<const std::string> symbols);
  // The last trading day of every symbol of a market (by its suffix, "" for the US).
  MarketDayOutcome LastDayOfMarket(const ProviderRow& row, const std::string& suffix);

  // The URL a request of the provider goes to, with every key replaced by ***.
  std::string ShownUrl(const ProviderRow& row, const ProviderRequest& request) const;

 private:
  struct Prepared {
    HttpRequest http;
    std::string shownUrl;
  };
  std::optional<ProviderFailure> Prepare(const ProviderRow& row, const ProviderRequest& request,
                                         Prepared& prepared) const;
  std::optional<ProviderFailure> Admit(const ProviderRow& row, int cost);
  std::optional<ProviderFailure> Send(const Prepared& prepared, ProviderReply& reply);
  double RetryWait(const ProviderFailure& failure, const ProviderReply& reply, int attempt) const;
  // Sends a request and parses its answer, trying again while a request limit refuses it.
  template <class T, class Parse>
  Outcome<T> Exchange(const ProviderRow& row, const ProviderRequest& request, int cost,
                      const std::string& symbol, Parse parse);
  void Describe(ProviderFailure& failure, const ProviderRow& row, const std::string& symbol,
                const std::string& shownUrl);
  bool Cancelled() const { return cancelled_ && cancelled_(); }

  HttpClient& http_;
  RateLimiter& limiter_;
  ProviderKeys keys_;
  SessionSettings settings_;
  std::function<bool()> cancelled_;
};

// The local time ("2025-01-06 14:05") of a time in seconds since 1970.
std::string LocalMinute(double seconds);

}  // namespace tarvex
