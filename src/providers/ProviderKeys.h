#pragma once
// The keys of the providers: from "ProviderKeys.txt" in the data folder (one NAME=KEY a line,
// private to its owner) and from the environment (TARVEX_KEY_TIINGO=...), which wins. A key is
// never shown: every text that may carry one goes through RedactSecrets with these keys.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr const char* kProviderKeysFile = "ProviderKeys.txt";

// Whether a text can be a key: 4 to 256 characters of letters, digits and "-._~+/=", so that
// no key can break a header line or a query.
bool IsPlainKey(std::string_view key);

class ProviderKeys {
 public:
  // The key of a provider (by its table name), or empty.
  const std::string& Find(std::string_view provider) const;
  void Set(const std::string& provider, std::string key);
  // Every key, for RedactSecrets.
  std::vector<std::string> All() const;

 private:
  std::map<std::string, std::string, std::less<>> keys_;
};

// Looks up an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> SystemEnvironment(const std::string& name);

struct LoadedKeys {
  ProviderKeys keys;
  // What the user is told: a key file refused, lines that name no provider or hold no key.
  // No message ever holds a key.
  std::vector<std::string> messages;
};

// Reads the key file of the data folder, creating it (with a comment and owner-only permissions)
// when it is missing, and then the environment. A key file that another user could read or that
// belongs to another user is refused: no key is taken from it and a message says how to make it
// private.
LoadedKeys LoadProviderKeys(const std::string& dataFolder,
                            const EnvironmentLookup& environment = &SystemEnvironment);

// Sets (or with an empty key removes) the key of a provider in the key file, which is replaced
// atomically and stays private to its owner. False with a message when the provider is unknown,
// the key is no plain key or the file cannot be written.
bool SaveProviderKey(const std::string& dataFolder, std::string_view provider, std::string_view key,
                     std::string& message);

}  // namespace tarvex
