#include "settings/ProviderSettings.h"

#include <algorithm>

#include "platform/Text.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::size_t kMaxFields = 64;
constexpr std::string_view kHistory = "history", kLive = "live", kFallback = "fallback",
                           kUrl = "url.";

MarketChoice& ChoiceOf(ProviderPreferences& preferences, const std::string& suffix) {
  for (MarketChoice& choice : preferences.markets)
    if (choice.suffix == suffix) return choice;
  preferences.markets.push_back({suffix, {}, {}});
  return preferences.markets.back();
}

std::vector<std::string> SplitPlus(std::string_view text) {
  std::vector<std::string> names;
  for (std::string_view name : SplitFields(text, '+'))
    if (!TrimBlanks(name).empty()) names.emplace_back(TrimBlanks(name));
  return names;
}

// Applies one NAME=VALUE field; false when the name is none of the file's.
bool Apply(ProviderPreferences& preferences, std::string_view name, const std::string& value) {
  if (name == kHistory) {
    preferences.history = value;
  } else if (name == kLive) {
    preferences.live = value;
  } else if (name.rfind(kHistory, 0) == 0 && name.size() > kHistory.size() &&
             name[kHistory.size()] == '.') {
    ChoiceOf(preferences, std::string(name.substr(kHistory.size()))).history = value;
  } else if (name.rfind(kLive, 0) == 0 && name.size() > kLive.size() && name[kLive.size()] == '.') {
    ChoiceOf(preferences, std::string(name.substr(kLive.size()))).live = value;
  } else if (name == kFallback) {
    preferences.fallback = SplitPlus(value);
  } else if (name.rfind(kUrl, 0) == 0 && name.size() > kUrl.size()) {
    preferences.baseUrls[ToLower(std::string(name.substr(kUrl.size())))] = value;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> EncodeProviderFields(const ProviderPreferences& preferences) {
  std::vector<std::string> fields = {std::string(kHistory) + "=" + preferences.history,
                                     std::string(kLive) + "=" + preferences.live};
  for (const MarketChoice& choice : preferences.markets) {
    fields.push_back(std::string(kHistory) + choice.suffix + "=" + choice.history);
    fields.push_back(std::string(kLive) + choice.suffix + "=" + choice.live);
  }
  if (!preferences.fallback.empty()) {
    std::string names;
    for (const std::string& name : preferences.fallback) names += (names.empty() ? "" : "+") + name;
    fields.push_back(std::string(kFallback) + "=" + names);
  }
  for (const auto& [name, url] : preferences.baseUrls)
    fields.push_back(std::string(kUrl) + name + "=" + url);
  return fields;
}

ProviderPreferences DecodeProviderFields(const std::vector<std::string>& fields,
                                         std::vector<std::string>& problems) {
  ProviderPreferences preferences;
  std::size_t number = 0;
  for (const std::string& field : fields) {
    ++number;
    const std::string_view text = TrimBlanks(field);
    if (text.empty()) continue;
    const std::size_t equals = text.find('=');
    const std::string where = "Providers.txt field " + std::to_string(number) + ": ";
    if (equals == std::string_view::npos) {
      problems.push_back(where + "not NAME=VALUE");
      continue;
    }
    const std::string_view name = TrimBlanks(text.substr(0, equals));
    const std::string value(TrimBlanks(text.substr(equals + 1)));
    // A field is taken only when the preferences stay as sound as they were.
    ProviderPreferences trial = preferences;
    if (!Apply(trial, name, value)) {
      problems.push_back(where + "no setting is called " + std::string(name.substr(0, 40)));
      continue;
    }
    const std::vector<std::string> before = CheckPreferences(preferences);
    const std::vector<std::string> after = CheckPreferences(trial);
    if (after.size() > before.size()) {
      for (const std::string& problem : after)
        if (std::find(before.begin(), before.end(), problem) == before.end())
          problems.push_back(where + problem);
      continue;
    }
    preferences = std::move(trial);
  }
  return preferences;
}

ProviderSettings LoadProviderSettings(const DataFolder& folder) {
  ProviderSettings settings;
  std::vector<std::string> fields(kMaxFields);
  settings.present = ReadSettingsFields(ResolveDataPath(folder, kProvidersFile), kMaxFields, 0,
                                        fields, kSmallSettingsRules);
  if (settings.present) settings.preferences = DecodeProviderFields(fields, settings.problems);
  return settings;
}

std::vector<std::string> SaveProviderSettings(const DataFolder& folder,
                                              const ProviderPreferences& preferences) {
  std::vector<std::string> problems = CheckPreferences(preferences);
  if (!problems.empty()) return problems;
  const std::vector<std::string> fields = EncodeProviderFields(preferences);
  if (fields.size() > kMaxFields) return {"Providers.txt holds at most 64 settings"};
  if (!WriteSettingsRecord(ResolveDataPath(folder, kProvidersFile), fields))
    return {"Providers.txt could not be written"};
  return {};
}

}  // namespace tarvex
