#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/DialogModel.h"

namespace tarvex {

class CommandContext;

// One command of the menus, toolbar and symbol box.
struct Command {
  int id = 0;
  std::string name;   // kebab-case name scripts may use instead of the id
  std::string title;  // the menu text
  std::function<void(CommandContext&)> run;
  bool opensDialog = false;
  // The dialogs of a command that shows them only in a state a fresh document lacks (after an
  // optimisation), for listings; other dialog commands are listed by running them.
  std::function<std::vector<DialogModel>()> dialogsForListing;
};

// Every command, in menu order.
const std::vector<Command>& Commands();
// The command with this id or kebab-case name; nullptr when there is none.
const Command* FindCommand(const std::string& idOrName);
const Command* FindCommand(int id);

}  // namespace tarvex
