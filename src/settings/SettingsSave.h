#pragma once
#include <span>
#include <string>

namespace tarvex {

class DataFolder;
class UserInterface;

// Writes the record of a settings file ("\param450.txt") of the data folder after a dialog's
// OK. When the file cannot be replaced the user is told so and false is returned; the old file
// is then left as it was.
bool SaveSettingsFile(UserInterface& ui, const DataFolder& folder, const std::string& name,
                      std::span<const std::string> fields);

}  // namespace tarvex
