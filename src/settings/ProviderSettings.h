#pragma once
// "\Providers.txt": which quote provider serves which market, the fallback order and the base
// URLs the user set. A settings file of the usual convention; each field is one NAME=VALUE
// text, in any order:
//   history=yahoo            live=yahoo              the providers of every other market
//   history.SS=eastmoney     live.SS=tencent         the providers of one market suffix
//   fallback=stooq+eodhd                             tried in order after the chosen one fails
//   url.tiingo=http://127.0.0.1:8765                 a provider's base URL
#include <string>
#include <vector>

#include "platform/Files.h"
#include "providers/ProviderChoice.h"

namespace tarvex {

inline constexpr const char* kProvidersFile = "\\Providers.txt";

struct ProviderSettings {
  ProviderPreferences preferences;
  bool present = false;  // the file holds a record: the user has chosen
  // Fields that were refused, one sentence each; their defaults stand in their place.
  std::vector<std::string> problems;
};

// Reads "\Providers.txt". Without a record: the defaults (.SS and .SZ from East Money and
// Tencent, every other market from Yahoo). A field that does not read or names what does not
// exist is refused with a sentence and leaves its default.
ProviderSettings LoadProviderSettings(const DataFolder& folder);

// The fields of preferences, as the file holds them.
std::vector<std::string> EncodeProviderFields(const ProviderPreferences& preferences);
// Preferences from fields; `problems` gets a sentence for each field refused.
ProviderPreferences DecodeProviderFields(const std::vector<std::string>& fields,
                                         std::vector<std::string>& problems);

// Writes the preferences when they are sound (CheckPreferences finds nothing), replacing the
// file atomically; otherwise writes nothing and answers the problems.
std::vector<std::string> SaveProviderSettings(const DataFolder& folder,
                                              const ProviderPreferences& preferences);

}  // namespace tarvex
