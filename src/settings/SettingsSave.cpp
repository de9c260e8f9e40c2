#include "settings/SettingsSave.h"

#include "core/CZorvanDoc.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

bool SaveSettingsFile(CZorvanDoc& doc, const std::string& name,
                      std::span<const std::string> fields) {
  if (WriteSettingsRecord(ResolveDataPath(doc.dataFolder(), name), fields)) return true;
  // A failed write must not pass for a saved setting.
  const std::string shown = (!name.empty() && name[0] == '\\') ? name.substr(1) : name;
  doc.ui().Message("The settings file " + shown + " could not be written.");
  return false;
}

}  // namespace tarvex
