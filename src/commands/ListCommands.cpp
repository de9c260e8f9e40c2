#include "commands/CommandTables.h"
#include "core/CZorvanDoc.h"

namespace tarvex {

void AddListCommands(std::vector<Command>&) {}

}  // namespace tarvex
