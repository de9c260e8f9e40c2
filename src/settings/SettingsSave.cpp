#include "settings/SettingsSave.h"

#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

bool SaveSettingsFile(UserInterface& ui, const DataFolder& folder, const std::string& name,
                      std::span<const std::string> fields) {
  const std::string shown = (!name.empty() && name[0] == '\\') ? name.substr(1) : name;
  // A record longer than a reader considers would lose its last fields at the next load: the
  // old file is kept instead.
  if (EncodeSettingsRecord(fields).size() > kSettingsReadLimit) {
    ui.Message("The settings of " + shown + " are too long to be read back and were not saved.");
    return false;
  }
  if (WriteSettingsRecord(ResolveDataPath(folder, name), fields)) return true;
  // A failed write must not pass for a saved setting.
  ui.Message("The settings file " + shown + " could not be written.");
  return false;
}

}  // namespace tarvex
