#pragma once
#include <functional>
#include <vector>

#include "commands/CommandSet.h"
#include "quotes/CQuoteSaver.h"

namespace tarvex {

class CZorvanDoc;

// The label and code of each of the 40 slots of the document's current list.
using ListSlotSource = std::function<std::vector<SaveSlot>(CZorvanDoc&)>;

// "set-download-url" (32999, dialog) and, when the slots of the current list can be reached,
// "save-list-quotes" (33003), which saves the historical quotes of every slot of that list.
void AddSaverCommands(std::vector<Command>& table, ListSlotSource currentListSlots = {});

}  // namespace tarvex
