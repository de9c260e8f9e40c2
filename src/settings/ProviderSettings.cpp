#include "settings/ProviderSettings.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "providers/ProviderKeys.h"
#include "settings/SettingsAccess.h"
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

namespace {

constexpr const char* kDialogTitle = "Quote providers";
constexpr const char* kHistoriesGroup = "Histories";
constexpr const char* kLiveGroup = "Live quotes";
constexpr const char* kUrlGroup = "Base URLs (empty: the provider's own)";

// The providers that give a kind of data of a market ("" for every market), for a combo box.
std::vector<std::string> ProviderChoices(bool history, const Market* market) {
  std::vector<std::string> names;
  if (market) names.push_back("");
  for (const ProviderRow& row : Providers()) {
    if (history ? !row.ServesHistory() : !row.ServesQuotes()) continue;
    if (market && !market->SpellingFor(row.style)) continue;
    names.push_back(row.name);
  }
  return names;
}

DialogField ProviderBox(std::string name, std::string label, std::string group, bool history,
                        const Market* market, std::string value) {
  DialogField box;
  box.name = std::move(name);
  box.label = std::move(label);
  box.group = std::move(group);
  box.kind = FieldKind::Choice;
  box.choices = ProviderChoices(history, market);
  box.value = std::move(value);
  return box;
}

const MarketChoice* ChoiceFor(const ProviderPreferences& preferences, const std::string& suffix) {
  for (const MarketChoice& choice : preferences.markets)
    if (choice.suffix == suffix) return &choice;
  return nullptr;
}

std::string FallbackText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "+") + name;
  return text;
}

}  // namespace

DialogModel BuildProviderDialog(const ProviderPreferences& preferences,
                                const std::vector<std::string>& keyNotes) {
  DialogModel model(kDialogTitle);
  model.Add(ProviderBox(std::string(kHistory), "Every other market", kHistoriesGroup, true, nullptr,
                        preferences.history));
  model.Add(ProviderBox(std::string(kLive), "Every other market", kLiveGroup, false, nullptr,
                        preferences.live));
  for (const Market& market : Markets()) {
    if (std::string_view(market.suffix).empty()) continue;
    const MarketChoice* choice = ChoiceFor(preferences, market.suffix);
    const std::string label = std::string(market.name) + " (" + market.suffix + ")";
    model.Add(ProviderBox(std::string(kHistory) + market.suffix, label, kHistoriesGroup, true,
                          &market, choice ? choice->history : ""));
    model.Add(ProviderBox(std::string(kLive) + market.suffix, label, kLiveGroup, false, &market,
                          choice ? choice->live : ""));
  }
  DialogField& fallback = model.AddText(std::string(kFallback),
                                        "Fallback order (NAME+NAME), tried after a provider fails");
  fallback.value = FallbackText(preferences.fallback);
  for (const ProviderRow& row : Providers()) {
    const auto own = preferences.baseUrls.find(row.name);
    DialogField& url = model.AddText(std::string(kUrl) + row.name,
                                     std::string(row.title) + " (" + row.baseUrl + ")", kUrlGroup);
    url.value = own == preferences.baseUrls.end() ? std::string() : own->second;
  }
  model.Notes() = keyNotes;
  const ProviderPreferences start = preferences;
  model.SetCheck([start](const DialogModel& m) {
    const std::vector<std::string> problems = CheckPreferences(ReadProviderDialog(m, start));
    return problems.empty() ? std::string() : "Quote providers: " + problems.front() + ".";
  });
  return model;
}

ProviderPreferences ReadProviderDialog(const DialogModel& model, ProviderPreferences preferences) {
  preferences.history = std::string(TrimBlanks(model.Value(std::string(kHistory))));
  preferences.live = std::string(TrimBlanks(model.Value(std::string(kLive))));
  for (const Market& market : Markets()) {
    if (std::string_view(market.suffix).empty()) continue;
    const std::string history(TrimBlanks(model.Value(std::string(kHistory) + market.suffix)));
    const std::string live(TrimBlanks(model.Value(std::string(kLive) + market.suffix)));
    std::erase_if(preferences.markets,
                  [&](const MarketChoice& c) { return c.suffix == market.suffix; });
    if (!history.empty() || !live.empty())
      preferences.markets.push_back({market.suffix, history, live});
  }
  preferences.fallback = SplitPlus(model.Value(std::string(kFallback)));
  for (const ProviderRow& row : Providers()) {
    const std::string url(TrimBlanks(model.Value(std::string(kUrl) + row.name)));
    if (url.empty())
      preferences.baseUrls.erase(row.name);
    else
      preferences.baseUrls[row.name] = url;
  }
  return preferences;
}

std::vector<std::string> KeyNotes(const std::string& dataFolder) {
  const LoadedKeys loaded = LoadProviderKeys(dataFolder);
  std::vector<std::string> notes;
  for (const ProviderRow& row : Providers()) {
    if (!row.needsKey) continue;
    notes.push_back(std::string(row.title) +
                    (loaded.keys.Find(row.name).empty()
                         ? ": no key; set " + KeyVariableName(row) + " or add the line " +
                               row.name + "=KEY to " + kProviderKeysFile
                         : std::string(": a key is set")));
  }
  notes.insert(notes.end(), loaded.messages.begin(), loaded.messages.end());
  return notes;
}

bool EditProviderSettings(const SettingsAccess& access) {
  const ProviderSettings settings = LoadProviderSettings(access.folder);
  DialogModel model = BuildProviderDialog(settings.preferences, KeyNotes(access.folder.Path()));
  if (!access.ui.RunDialog(model)) return false;
  const std::vector<std::string> problems =
      SaveProviderSettings(access.folder, ReadProviderDialog(model, settings.preferences));
  if (problems.empty()) return true;
  std::string text;
  for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
  access.ui.Message("Quote providers: " + text + ".");
  return false;
}

}  // namespace tarvex
