#pragma once

namespace tarvex {

class DataFolder;
class UserInterface;

// What a settings file's dialog needs: the user interface that shows it and its messages, and
// the data folder its file lives in.
struct SettingsAccess {
  UserInterface& ui;
  const DataFolder& folder;
};

}  // namespace tarvex
