/*
 * Builds the program's access to the quote providers and asks them in order. The constructor loads
 * the settings and keys, lays the run's base URLs over those of the file, and ties the session's
 * cancel check to the user interface. HistoryFromProviders tries rows one after another until one
 * gives a history, keeping the first failure otherwise. LiveQuotesOf asks in rounds: each round
 * groups the still-unquoted symbols by their next provider and sends one request per provider.
 */
#include "quotes/ProviderAccess.h"

#include <algorithm>
#include <set>

#include "platform/Files.h"
#include "platform/UserInterface.h"

namespace tarvex {

namespace {

// Run URLs replace same-named entries of the file: if the file gives yahoo=A and the run gives
// yahoo=B, the session uses B.
SessionSettings SessionFor(const ProviderPreferences& preferences, const ProviderUrls& runUrls,
                           const std::string& trustedCa) {
  SessionSettings session;
  session.baseUrls = preferences.baseUrls;
  for (const auto& [name, url] : runUrls) session.baseUrls[name] = url;
  session.trustedCa = trustedCa;
  return session;
}

std::vector<std::string> ProblemsOf(const ProviderSettings& settings, const LoadedKeys& keys) {
  // Settings problems come first, then the key messages, each kept as its own sentence.
  std::vector<std::string> problems = settings.problems;
  problems.insert(problems.end(), keys.messages.begin(), keys.messages.end());
  return problems;
}

ProviderFailure Failure(FailureKind kind, const std::string& symbol, std::string detail) {
  ProviderFailure failure;
  failure.kind = kind;
  failure.symbol = symbol;
  failure.detail = std::move(detail);
  return failure;
}

// The providers of a symbol's history or latest quote, as the settings or `forced` name them.
std::vector<const ProviderRow*> ProvidersFor(const ProviderAccess& access,
                                             const std::string& symbol, const std::string& forced,
                                             bool history) {
  // With nothing forced, the settings decide the providers and their order.
  if (forced.empty())
    return history ? HistoryProviders(access.Preferences(), symbol)
                   : LiveProviders(access.Preferences(), symbol);
  const ProviderRow* row = FindProvider(forced);
  // A forced name that is unknown, lacks the asked kind of data, or does not serve the symbol's
  // market gives an empty list, which callers report as unsupported.
  if (!row || !(history ? row->ServesHistory() : row->ServesQuotes()) || !row->Serves(symbol))
    return {};
  return {row};
}

}  // namespace

// Function-local statics are built on first call, so every ProviderAccess that takes the default
// shares this one limiter and its clock.
RateLimiter& ProgramRateLimiter() {
  static SystemLimiterClock clock;
  static RateLimiter limiter(clock);
  return limiter;
}

std::optional<std::string> AddProviderUrl(ProviderUrls& urls, const std::string& nameEqualsUrl) {
  const std::size_t equals = nameEqualsUrl.find('=');
  const std::string name = nameEqualsUrl.substr(0, equals);
  // Without '=', the row stays null even if the whole text names a provider, so a bare "yahoo" is
  // refused.
  const ProviderRow* row = equals == std::string::npos ? nullptr : FindProvider(name);
  if (!row)
    return "--provider-url needs NAME=URL with NAME one of the providers, got \"" + nameEqualsUrl +
           "\"";
  const std::string url = nameEqualsUrl.substr(equals + 1);
  if (!ParseBaseUrl(url))
    return "--provider-url " + name + "=URL needs http:// or https://, a host with an optional " +
           "port and an optional path, got \"" + url + "\"";
  // The URL is keyed by the row's own name, and a later entry for the same provider replaces an
  // earlier one.
  urls[row->name] = url;
  return std::nullopt;
}

ProviderAccess::ProviderAccess(const DataFolder& folder, HttpClient& http, const UserInterface& ui,
                               const ProviderUrls& runUrls, const std::string& trustedCa,
                               RateLimiter& limiter)
    : ProviderAccess(LoadProviderSettings(folder), LoadProviderKeys(folder.Path()), http, ui,
                     runUrls, trustedCa, limiter) {}

// The initialisers rely on the members' declaration order: settings_ is filled before problems_
// reads it, and ProblemsOf copies keys.messages before keys.keys is moved into the session.
ProviderAccess::ProviderAccess(ProviderSettings settings, LoadedKeys keys, HttpClient& http,
                               const UserInterface& ui, const ProviderUrls& runUrls,
                               const std::string& trustedCa, RateLimiter& limiter)
    : settings_(std::move(settings)),
      problems_(ProblemsOf(settings_, keys)),
      session_(http, limiter, std::move(keys.keys),
               SessionFor(settings_.preferences, runUrls, trustedCa)) {
  // The lambda holds `ui` by reference, so that UserInterface must outlive this object and its
  // session.
  session_.SetCancelCheck([&ui] { return ui.Cancelled(); });
}

std::vector<const ProviderRow*> HistoryProvidersFor(const ProviderAccess& access,
                                                    const std::string& symbol,
                                                    const std::string& forced) {
  return ProvidersFor(access, symbol, forced, true);
}

ProviderFailure AdjustedPricesFailure(const ProviderRow& row, const std::string& symbol) {
  ProviderFailure failure =
      Failure(FailureKind::kUnsupported, symbol,
              "its prices come adjusted for splits and dividends without them, and stored "
              "histories keep prices as traded");
  failure.provider = row.title;
  return failure;
}

ChainHistory HistoryFromProviders(ProviderSession& session,
                                  std::span<const ProviderRow* const> rows,
                                  const std::string& symbol, int from, int to,
                                  bool tradedPricesOnly) {
  ChainHistory chain;
  std::vector<std::string> failed;
  for (const ProviderRow* row : rows) {
    HistoryOutcome outcome = session.History(*row, symbol, from, to);
    // An adjusted history is turned into a failure so that the loop goes on to the next row.
    if (outcome.ok() && tradedPricesOnly && outcome.value.basis != PriceBasis::kRaw)
      outcome.failure = AdjustedPricesFailure(*row, symbol);
    if (outcome.ok()) {
      // Earlier failures become notes on the success: if A fails and B answers, B's history
      // carries "asked B after: " followed by A's message.
      for (const std::string& message : failed)
        outcome.value.notes.push_back("asked " + std::string(row->title) + " after: " + message);
      chain.outcome = std::move(outcome);
      chain.from = row;
      return chain;
    }
    // Only the first failure is kept as the chain's outcome, while every message goes into
    // `failed`.
    if (failed.empty()) chain.outcome = outcome;
    failed.push_back(outcome.failure.Message());
    // A cancel ends the chain at once, and no further provider is asked.
    if (outcome.failure.kind == FailureKind::kCancelled) return chain;
  }
  // With no rows, the default outcome is replaced by an unsupported failure.
  if (rows.empty())
    chain.outcome.failure =
        Failure(FailureKind::kUnsupported, symbol, "no provider of the settings has its histories");
  return chain;
}

QuoteBatch LiveQuotesOf(ProviderAccess& access, std::span<const std::string> symbols,
                        const std::string& forced) {
  // Each symbol once, with its providers; asked of the first, then of the next for those still
  // without a quote.
  std::vector<std::string> unique;
  // Duplicates are dropped so each symbol is asked only once, in its first-seen order.
  for (const std::string& symbol : symbols)
    if (std::find(unique.begin(), unique.end(), symbol) == unique.end()) unique.push_back(symbol);
  std::map<std::string, std::vector<const ProviderRow*>> candidates;
  std::map<std::string, LiveQuote> found;
  std::map<std::string, ProviderFailure> failures;
  for (const std::string& symbol : unique) {
    candidates[symbol] = ProvidersFor(access, symbol, forced, false);
    if (candidates[symbol].empty())
      failures[symbol] = Failure(FailureKind::kUnsupported, symbol,
                                 "no provider of the settings has live quotes of its market");
  }
  bool stopped = false;
  // Round k asks each unquoted symbol's k-th provider. If X has [A, B] and Y has [A], round 0 asks
  // A for X and Y together; if X is still missing, round 1 asks B for X alone.
  for (std::size_t level = 0; !stopped; ++level) {
    std::map<const ProviderRow*, std::vector<std::string>> asks;
    for (const std::string& symbol : unique)
      if (!found.count(symbol) && level < candidates[symbol].size())
        asks[candidates[symbol][level]].push_back(symbol);
    if (asks.empty()) break;
    for (const auto& [row, group] : asks) {
      QuotesOutcome outcome = access.Session().Quotes(*row, group);
      for (LiveQuote& quote : outcome.value.quotes) found[quote.symbol] = std::move(quote);
      for (ProviderFailure& failure : outcome.value.missing)
        if (!failures.count(failure.symbol)) failures[failure.symbol] = std::move(failure);
      // After a cancel no more groups or rounds are asked, and the remaining symbols end up
      // without quotes.
      if (outcome.failure.kind == FailureKind::kCancelled) {
        stopped = true;
        break;
      }
    }
  }
  QuoteBatch batch;
  // The original list is walked, so a symbol written twice gets its quote or failure twice, in the
  // order asked.
  for (const std::string& symbol : symbols) {
    if (found.count(symbol)) {
      batch.quotes.push_back(found[symbol]);
      continue;
    }
    ProviderFailure failure =
        failures.count(symbol) ? failures[symbol] : Failure(FailureKind::kCancelled, symbol, {});
    if (failure.provider.empty() && failure.kind == FailureKind::kCancelled)
      failure.provider = "Live quotes";
    failure.symbol = symbol;
    batch.missing.push_back(std::move(failure));
  }
  return batch;
}

}  // namespace tarvex
