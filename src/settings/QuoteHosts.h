#pragma once
#include <array>
#include <string>

namespace tarvex {

class DataFolder;

// The hosts of the quote service and the intraday chart-data service, by the role a request
// gives them. Request paths and query keys are fixed by the loaders; the hosts are settings.
enum class QuoteHostRole {
  kTable = 0,      // history tables
  kChart,          // history tables of the second data source
  kMainQuote,      // snapshots
  kUkQuote,        // snapshots of market 0
  kRegionalQuote,  // snapshots of the symbol's region and the HTML quote page
  kChartData1,     // first intraday chart-data host
  kChartData2,     // second intraday chart-data host
  kNews,           // news pages of the quote list
};
inline constexpr std::size_t kQuoteHostRoleCount = 8;

// Where `tarvex-quoted` listens by default.
inline constexpr const char* kDefaultQuoteHost = "127.0.0.1:8765";
inline constexpr const char* kQuoteHostsFile = "\\QuoteHosts.txt";

// The settings of "\QuoteHosts.txt": the eight hosts in role order, then the account name and
// password of the chart-data query, then the CA file or folder that HTTPS history sources are
// verified against (empty: the system's CAs), each field followed by a comma.
struct QuoteHostSettings {
  std::array<std::string, kQuoteHostRoleCount> hosts;
  std::string chartDataUser;
  std::string chartDataPassword;
  std::string trustedCa;

  const std::string& Host(QuoteHostRole role) const {
    return hosts[static_cast<std::size_t>(role)];
  }
};

// Every host at kDefaultQuoteHost and the public account of the chart-data service.
QuoteHostSettings DefaultQuoteHosts();
// Reads "\QuoteHosts.txt". A file without a record gives the defaults; a host that is not a
// plain host[:port] (a path, user info, blanks) is refused and its role keeps the default, so
// that no settings file can steer a request into another path. Missing fields keep defaults.
QuoteHostSettings LoadQuoteHosts(const DataFolder& folder);
// Writes the settings (hosts that are not plain host[:port] are written as the default).
bool SaveQuoteHosts(const DataFolder& folder, const QuoteHostSettings& settings);

// The host a request of `role` goes to: the override of all roles (`tarvex-cli --quote-host`)
// when it is a plain host[:port], otherwise the host of "\QuoteHosts.txt".
std::string QuoteHostFor(const DataFolder& folder, const std::string& hostOverride,
                         QuoteHostRole role);

}  // namespace tarvex
