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

#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "providers/ProviderChoice.h"

namespace tarvex {

struct SettingsAccess;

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

// The dialog "Quote providers": the history and live-quote providers of every other market, those
// of each market of the provider table (empty: the others'), the fallback order and each
// provider's base URL (empty: the table's), under the names the file gives them ("history",
// "live.SS", "fallback", "url.tiingo"), with a note for each provider that takes a key saying
// whether one is set (never the key). The dialog refuses preferences CheckPreferences finds fault
// with, naming the first.
DialogModel BuildProviderDialog(const ProviderPreferences& preferences,
                                const std::vector<std::string>& keyNotes);
// The preferences of the dialog's fields over `preferences` (choices of markets the dialog does
// not show are kept).
ProviderPreferences ReadProviderDialog(const DialogModel& model, ProviderPreferences preferences);
// Whether each provider that takes a key has one (from the key file and the environment of
// `dataFolder`), one sentence each, and what is wrong with the key file.
std::vector<std::string> KeyNotes(const std::string& dataFolder);

// The command: shows the dialog with the preferences of "\Providers.txt" (the defaults while it
// holds none) and on OK writes the file; from then on the analysis and the lists ask the
// providers. True when the file was written.
bool EditProviderSettings(const SettingsAccess& access);

}  // namespace tarvex
