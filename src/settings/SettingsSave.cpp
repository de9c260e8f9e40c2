#include "settings/SettingsSave.h"

#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

bool SaveSettingsFile(UserInterface& ui, const DataFolder& folder, const std::string& name,
                      std::span<const std::string> fields) {
  if (WriteSettingsRecord(ResolveDataPath(folder, name), fields)) return true;
  // A failed write must not pass for a saved setting.
  const std::string shown = (!name.empty() && name[0] == '\\') ? name.substr(1) : name;
  ui.Message("The settings file " + shown + " could not be written.");
  return false;
}

}  // namespace tarvex
