#pragma once
// The quote providers as the program reaches them: the user's choices of "\Providers.txt" with
// the base URLs given for one run (tarvex-cli --provider-url), the keys, one rate limiter for the
// whole program (every document and every request counts against the same limits), and the
// HTTP client and Cancel of whoever asks. Above it, the two questions every front end asks: a
// symbol's history from the first provider that gives it, and the latest quotes of symbols from
// theirs.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "providers/ProviderSession.h"
#include "settings/ProviderSettings.h"

namespace tarvex {

class DataFolder;
class HttpClient;
class UserInterface;

// The limiter every provider request of this program waits in.
RateLimiter& ProgramRateLimiter();

// Base URLs for one run, by provider name.
using ProviderUrls = std::map<std::string, std::string>;
// Takes one NAME=URL ("yahoo=http://127.0.0.1:8765") into `urls`; the reason when NAME is no
// provider or URL no http(s) base URL.
std::optional<std::string> AddProviderUrl(ProviderUrls& urls, const std::string& nameEqualsUrl);

class ProviderAccess {
 public:
  // Reads "\Providers.txt" (the defaults when it holds no record) and the keys of the folder;
  // `runUrls` win over the file's base URLs. Requests go through `http`; Cancel of `ui` ends
  // every wait and transfer.
  ProviderAccess(const DataFolder& folder, HttpClient& http, const UserInterface& ui,
                 const ProviderUrls& runUrls, const std::string& trustedCa,
                 RateLimiter& limiter = ProgramRateLimiter());

  // Whether the user has chosen providers ("\Providers.txt" holds a record). Until then the
  // analysis and the lists keep asking the quote service of "\QuoteHosts.txt".
  bool Chosen() const { return settings_.present; }
  const ProviderPreferences& Preferences() const { return settings_.preferences; }
  // What is wrong with the settings file and the keys, one sentence each; never a key.
  const std::vector<std::string>& Problems() const { return problems_; }
  ProviderSession& Session() { return session_; }

 private:
  ProviderAccess(ProviderSettings settings, LoadedKeys keys, HttpClient& http,
                 const UserInterface& ui, const ProviderUrls& runUrls, const std::string& trustedCa,
                 RateLimiter& limiter);

  ProviderSettings settings_;
  std::vector<std::string> problems_;
  ProviderSession session_;
};

// The providers of a symbol's history: the one named (nullptr when `forced` names none that
// gives histories of the symbol's market), else those of the settings in order.
std::vector<const ProviderRow*> HistoryProvidersFor(const ProviderAccess& access,
                                                    const std::string& symbol,
                                                    const std::string& forced);

// A history from the first of `rows` that gives one, and the provider that gave it.
struct ChainHistory {
  HistoryOutcome outcome;             // the first provider's failure when none gave a history
  const ProviderRow* from = nullptr;  // nullptr when none did
};
// Asks the providers in order. With `tradedPricesOnly`, a history whose prices are adjusted
// (a provider without splits and dividends to turn them back) counts as a failure and the next
// provider is asked: stored histories keep prices as traded.
ChainHistory HistoryFromProviders(ProviderSession& session,
                                  std::span<const ProviderRow* const> rows,
                                  const std::string& symbol, int from, int to,
                                  bool tradedPricesOnly);
// The failure that an adjusted history stands for where prices as traded are needed.
ProviderFailure AdjustedPricesFailure(const ProviderRow& row, const std::string& symbol);

// The latest quotes of symbols (as the program writes them) from each one's live-quote
// providers in order (only `forced` when it is not empty), as few requests as the providers
// allow: the quotes in the order asked, and one failure for each symbol without one. A
// cancel, or a provider that refuses every further request, leaves the rest without quotes.
QuoteBatch LiveQuotesOf(ProviderAccess& access, std::span<const std::string> symbols,
                        const std::string& forced = {});

}  // namespace tarvex
