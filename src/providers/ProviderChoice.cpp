#include "providers/ProviderChoice.h"

#include <algorithm>

#include "platform/CurlHttpClient.h"
#include "platform/Text.h"

namespace tarvex {

namespace {

enum class Kind { kHistory, kLive };

bool ServesKind(const ProviderRow& row, Kind kind) {
  return kind == Kind::kHistory ? row.ServesHistory() : row.ServesQuotes();
}

const MarketChoice* ChoiceFor(const ProviderPreferences& preferences, std::string_view symbol) {
  const std::string suffix = MarketSuffix(symbol);
  for (const MarketChoice& choice : preferences.markets)
    if (EqualsIgnoringCase(choice.suffix, suffix)) return &choice;
  return nullptr;
}

std::vector<const ProviderRow*> Candidates(const ProviderPreferences& preferences,
                                           std::string_view symbol, Kind kind) {
  const MarketChoice* choice = ChoiceFor(preferences, symbol);
  std::string chosen = kind == Kind::kHistory ? preferences.history : preferences.live;
  if (choice) {
    const std::string& own = kind == Kind::kHistory ? choice->history : choice->live;
    if (!own.empty()) chosen = own;
  }
  std::vector<std::string> names = {chosen};
  names.insert(names.end(), preferences.fallback.begin(), preferences.fallback.end());
  std::vector<const ProviderRow*> rows;
  for (const std::string& name : names) {
    const ProviderRow* row = FindProvider(name);
    if (!row || !ServesKind(*row, kind) || !row->Serves(symbol)) continue;
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  }
  return rows;
}

bool IsPathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

void CheckName(const std::string& name, Kind kind, const std::string& field,
               std::vector<std::string>& problems, bool mayBeEmpty = true) {
  if (name.empty()) {
    if (!mayBeEmpty) problems.push_back(field + ": a provider is needed");
    return;
  }
  const ProviderRow* row = FindProvider(name);
  if (!row)
    problems.push_back(field + ": no provider is called " + name.substr(0, 40));
  else if (!ServesKind(*row, kind))
    problems.push_back(field + ": " + row->title +
                       (kind == Kind::kHistory ? " gives no histories" : " gives no live quotes"));
}

bool IsSuffix(const std::string& suffix) {
  if (suffix.size() < 2 || suffix.size() > 5 || suffix.front() != '.') return false;
  for (std::size_t i = 1; i < suffix.size(); ++i)
    if (suffix[i] < 'A' || suffix[i] > 'Z') return false;
  return true;
}

}  // namespace

std::vector<const ProviderRow*> HistoryProviders(const ProviderPreferences& preferences,
                                                 std::string_view symbol) {
  return Candidates(preferences, symbol, Kind::kHistory);
}

std::vector<const ProviderRow*> LiveProviders(const ProviderPreferences& preferences,
                                              std::string_view symbol) {
  return Candidates(preferences, symbol, Kind::kLive);
}

std::optional<BaseUrl> ParseBaseUrl(std::string_view url) {
  BaseUrl base;
  if (url.rfind("https://", 0) == 0) {
    url.remove_prefix(8);
  } else if (url.rfind("http://", 0) == 0) {
    base.secure = false;
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  const std::size_t slash = url.find('/');
  base.host = std::string(url.substr(0, slash));
  if (!IsPlainHostPort(base.host)) return std::nullopt;
  if (slash != std::string_view::npos) {
    std::string_view path = url.substr(slash);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    for (char c : path)
      if (!IsPathChar(c)) return std::nullopt;
    if (path.find("..") != std::string_view::npos) return std::nullopt;
    base.prefix = std::string(path);
  }
  return base;
}

bool IsLoopbackHost(std::string_view hostPort) {
  std::string_view host = hostPort;
  if (host.rfind("[::1]", 0) == 0) return true;
  host = host.substr(0, host.find(':'));
  return host == "localhost" || host.rfind("127.", 0) == 0;
}

std::vector<std::string> CheckPreferences(const ProviderPreferences& preferences) {
  std::vector<std::string> problems;
  CheckName(preferences.history, Kind::kHistory, "history", problems, false);
  CheckName(preferences.live, Kind::kLive, "live", problems, false);
  for (const MarketChoice& choice : preferences.markets) {
    if (!IsSuffix(choice.suffix)) {
      problems.push_back("a market suffix is written like .SS, not " + choice.suffix.substr(0, 8));
      continue;
    }
    CheckName(choice.history, Kind::kHistory, "history" + choice.suffix, problems);
    CheckName(choice.live, Kind::kLive, "live" + choice.suffix, problems);
  }
  for (const std::string& name : preferences.fallback)
    if (!FindProvider(name))
      problems.push_back("fallback: no provider is called " + name.substr(0, 40));
  for (const auto& [name, url] : preferences.baseUrls) {
    if (!FindProvider(name))
      problems.push_back("url." + name.substr(0, 40) + ": no provider has that name");
    else if (!ParseBaseUrl(url))
      problems.push_back("url." + name +
                         ": a base URL is http:// or https://, a host with an optional port and "
                         "an optional path");
  }
  return problems;
}

}  // namespace tarvex
