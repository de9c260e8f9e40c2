#include "commands/CommandSet.h"

#include <cstdlib>

#include "commands/BatchRun.h"
#include "commands/CommandTables.h"
#include "commands/IntradayPageCommands.h"
#include "commands/ProviderCommands.h"
#include "commands/SaverCommands.h"
#include "commands/StoreCommands.h"
#include "document/CZorvanDoc.h"

namespace tarvex {

namespace {

std::vector<Command> BuildCommands() {
  std::vector<Command> table;
  AddAnalysisCommands(table);
  AddChartCommands(table);
  AddListCommands(table);
  AddBatchCommands(table);
  AddReportCommands(table);
  AddSettingsCommands(table);
  AddDialogCommands(table);
  AddOptimisationCommands(table);
  AddStoreCommands(table);
  AddIntradayPageCommands(table);
  AddProviderCommands(table);
  AddSaverCommands(table, [](CZorvanDoc& doc) {
    std::vector<SaveSlot> slots;
    for (const auto& slot : DisplayedListSlots(doc)) slots.push_back({slot.label, slot.code});
    return slots;
  });
  return table;
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = BuildCommands();
  return table;
}

const Command* FindCommand(int id) {
  for (const auto& c : Commands())
    if (c.id == id) return &c;
  return nullptr;
}

const Command* FindCommand(const std::string& idOrName) {
  if (!idOrName.empty() && idOrName.find_first_not_of("0123456789") == std::string::npos &&
      idOrName.size() < 10)
    return FindCommand(std::atoi(idOrName.c_str()));
  for (const auto& c : Commands())
    if (c.name == idOrName) return &c;
  return nullptr;
}

}  // namespace tarvex
