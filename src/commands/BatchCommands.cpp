#include "commands/CommandTables.h"
#include "core/CZorvanDoc.h"

namespace tarvex {

void AddBatchCommands(std::vector<Command>&) {}

}  // namespace tarvex
