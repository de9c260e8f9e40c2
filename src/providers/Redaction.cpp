#include "providers/Redaction.h"

#include <set>
#include <vector>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/ProviderTable.h"

namespace tarvex {

namespace {

constexpr std::string_view kHidden = "***";

void ReplaceAll(std::string& text, std::string_view what) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + kHidden.size()))
    text.replace(at, what.size(), kHidden);
}

// The names of the query values that carry keys: those of the table, and "token", which
// Tiingo also takes in the query.
const std::vector<std::string>& KeyQueryNames() {
  static const std::vector<std::string> names = [] {
    std::set<std::string> unique = {"token"};
    for (const ProviderRow& row : Providers())
      if (row.keyPlace == KeyPlace::kQuery) unique.insert(ToLower(row.keyName));
    return std::vector<std::string>(unique.begin(), unique.end());
  }();
  return names;
}

bool EndsValue(char c) {
  return c == '&' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' ||
         c == '\'' || c == '<' || c == '>' || c == ';' || c == ')';
}

// The value after "?name=" or "&name=" (name in any letter case) becomes ***.
void HideQueryValues(std::string& text, const std::string& name) {
  for (std::size_t at = 0; at + name.size() + 1 < text.size(); ++at) {
    if (text[at] != '?' && text[at] != '&') continue;
    const std::size_t start = at + 1 + name.size();
    if (start >= text.size() || text[start] != '=' ||
        !EqualsIgnoringCase(std::string_view(text).substr(at + 1, name.size()), name))
      continue;
    std::size_t end = start + 1;
    while (end < text.size() && !EndsValue(text[end])) ++end;
    if (end > start + 1) text.replace(start + 1, end - start - 1, kHidden);
  }
}

// The rest of the line after "Authorization:" becomes ***.
void HideAuthorization(std::string& text) {
  static constexpr std::string_view kHeader = "authorization:";
  for (std::size_t at = 0; at + kHeader.size() <= text.size(); ++at) {
    if (!EqualsIgnoringCase(std::string_view(text).substr(at, kHeader.size()), kHeader)) continue;
    const std::size_t start = at + kHeader.size();
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    text.replace(start, end - start, std::string(" ") + std::string(kHidden));
  }
}

}  // namespace

std::string RedactSecrets(std::string_view text, std::span<const std::string> keys) {
  std::string out(text);
  for (const std::string& key : keys) {
    ReplaceAll(out, key);
    ReplaceAll(out, EncodeQueryValue(key));
  }
  for (const std::string& name : KeyQueryNames()) HideQueryValues(out, name);
  HideAuthorization(out);
  return out;
}

}  // namespace tarvex
