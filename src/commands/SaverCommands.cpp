#include "commands/SaverCommands.h"

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"

namespace tarvex {

void AddSaverCommands(std::vector<Command>& t, ListSlotSource currentListSlots) {
  AddCommand(
      t, 32999, "set-download-url", "Set the download URL",
      [](CommandContext& c) { EditUrls(c.doc()); }, true);
  // Without the list holder there are no slots to walk, so the command is not offered.
  if (!currentListSlots) return;
  AddCommand(
      t, 33003, "save-list-quotes", "Save historical quotes of the list",
      [slots = std::move(currentListSlots)](CommandContext& c) {
        CZorvanDoc& doc = c.doc();
        const std::vector<SaveSlot> listSlots = slots(doc);
        SaveListQuotes(doc, listSlots);
      },
      true);
}

}  // namespace tarvex
