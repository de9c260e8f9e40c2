#include "commands/StoreCommands.h"

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/DailyOptimisation.h"
#include "optimize/OptimalParameterStore.h"

namespace tarvex {

void AddStoreCommands(std::vector<Command>& t) {
  AddCommand(t, 32973, "display-optimal-parameters", "Display Optimal Parameters",
             [](CommandContext& c) { WriteBestParameters(c.doc()); });
  AddCommand(
      t, 32978, "save-optimal-parameters", "Save Optimal Parameters",
      [](CommandContext& c) { SaveOptimalParameters(c.doc()); }, true);
  t.back().dialogsForListing = [] { return std::vector<DialogModel>{MakeOptimalFileDialog()}; };
  AddCommand(
      t, 32979, "delete-optimal-parameters", "Delete Optimal Parameters",
      [](CommandContext& c) { DeleteOptimalParameters(c.doc()); }, true);
  AddCommand(
      t, 32984, "use-optimal-parameter-file", "Use optimal parameter in the file",
      [](CommandContext& c) { SelectOptimalFile(c.doc()); }, true);
  AddCommand(
      t, 32993, "daily-optimisation", "Calculate optimal parameters daily",
      [](CommandContext& c) { DailyOptimisationCommand(c.doc()); }, true);
  AddCommand(t, 32994, "display-daily-optimisation", "Display optimal parameters",
             [](CommandContext& c) { WriteDailyReport(c.doc()); });
}

}  // namespace tarvex
