#include "settings/QuoteHosts.h"

#include <vector>

#include "platform/CurlHttpClient.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::size_t kFieldCount = kQuoteHostRoleCount + 3;
constexpr std::size_t kUserField = kQuoteHostRoleCount;
constexpr std::size_t kPasswordField = kQuoteHostRoleCount + 1;
constexpr std::size_t kTrustedCaField = kQuoteHostRoleCount + 2;

// The account fields go into a query string (encoded there); they are plain short texts.
bool IsPlainAccountText(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (c <= ' ' || c >= 127) return false;
  return true;
}

// The CA file or folder is any path of the user's, but a path: no control characters.
bool IsPlainPathText(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

QuoteHostSettings DefaultQuoteHosts() {
  QuoteHostSettings settings;
  settings.hosts.fill(kDefaultQuoteHost);
  // The chart-data service's public account: defaults of the settings file, replaceable there.
  settings.chartDataUser = "guest";
  settings.chartDataPassword = "guest";
  return settings;
}

QuoteHostSettings LoadQuoteHosts(const DataFolder& folder) {
  QuoteHostSettings settings = DefaultQuoteHosts();
  std::vector<std::string> fields(kFieldCount);
  if (!ReadSettingsFields(ResolveDataPath(folder, kQuoteHostsFile), kFieldCount, 0, fields,
                          kSmallSettingsRules))
    return settings;
  for (std::size_t role = 0; role < kQuoteHostRoleCount; ++role)
    if (IsPlainHostPort(fields[role])) settings.hosts[role] = fields[role];
  if (IsPlainAccountText(fields[kUserField])) settings.chartDataUser = fields[kUserField];
  if (IsPlainAccountText(fields[kPasswordField]))
    settings.chartDataPassword = fields[kPasswordField];
  if (IsPlainPathText(fields[kTrustedCaField])) settings.trustedCa = fields[kTrustedCaField];
  return settings;
}

bool SaveQuoteHosts(const DataFolder& folder, const QuoteHostSettings& settings) {
  const QuoteHostSettings defaults = DefaultQuoteHosts();
  std::vector<std::string> fields;
  for (std::size_t role = 0; role < kQuoteHostRoleCount; ++role)
    fields.push_back(IsPlainHostPort(settings.hosts[role]) ? settings.hosts[role]
                                                           : defaults.hosts[role]);
  fields.push_back(IsPlainAccountText(settings.chartDataUser) ? settings.chartDataUser
                                                              : defaults.chartDataUser);
  fields.push_back(IsPlainAccountText(settings.chartDataPassword) ? settings.chartDataPassword
                                                                  : defaults.chartDataPassword);
  fields.push_back(IsPlainPathText(settings.trustedCa) ? settings.trustedCa : std::string());
  return WriteSettingsRecord(ResolveDataPath(folder, kQuoteHostsFile), fields);
}

std::string QuoteHostFor(const DataFolder& folder, const std::string& hostOverride,
                         QuoteHostRole role) {
  if (IsPlainHostPort(hostOverride)) return hostOverride;
  return LoadQuoteHosts(folder).Host(role);
}

}  // namespace tarvex
