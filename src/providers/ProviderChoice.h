#pragma once
// Which provider serves which symbol: the history provider and the live-quote provider by
// market suffix with a default for every other market, a fallback order, and the base URL of
// each provider where the user changed it (a mirror, a company proxy, a test server).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "providers/ProviderTable.h"

namespace tarvex {

// The providers of one market suffix (".SS").
struct MarketChoice {
  std::string suffix;
  std::string history;  // provider name; empty: the default's
  std::string live;
};

struct ProviderPreferences {
  std::string history = "yahoo";  // for the markets without a choice of their own
  std::string live = "yahoo";
  std::vector<MarketChoice> markets = {{".SS", "eastmoney", "tencent"},
                                       {".SZ", "eastmoney", "tencent"}};
  // Tried in this order after the chosen provider fails (only those serving the market).
  std::vector<std::string> fallback;
  std::map<std::string, std::string> baseUrls;  // provider name -> base URL
};

// The providers to ask for a symbol's history (or latest quote), in order: the chosen one, then
// the fallback order; each once, only those that serve the symbol's market and this kind of
// data. Unknown names are passed over (CheckPreferences names them).
std::vector<const ProviderRow*> HistoryProviders(const ProviderPreferences& preferences,
                                                 std::string_view symbol);
std::vector<const ProviderRow*> LiveProviders(const ProviderPreferences& preferences,
                                              std::string_view symbol);

// A base URL: http:// or https://, a plain host with an optional port, and an optional path
// that every request path of the provider goes below.
struct BaseUrl {
  bool secure = true;
  std::string host;    // "api.tiingo.com", "127.0.0.1:8765"
  std::string prefix;  // "" or "/mirror/tiingo", without a closing "/"
};
std::optional<BaseUrl> ParseBaseUrl(std::string_view url);
// Whether a host[:port] is this computer (127.x.x.x, localhost, [::1]).
bool IsLoopbackHost(std::string_view hostPort);

// What is wrong with preferences, one sentence each: a name that is no provider, a provider
// that does not serve the kind of data it is chosen for, a suffix no market has, a base URL that
// is no http(s) URL. Empty when they are sound.
std::vector<std::string> CheckPreferences(const ProviderPreferences& preferences);

}  // namespace tarvex
