#pragma once
// The command tables, one function per area; CommandSet.cpp puts them together in menu order.
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "commands/CommandSet.h"

namespace tarvex {

class CZorvanDoc;

using CommandRun = std::function<void(CommandContext&)>;

inline void AddCommand(std::vector<Command>& table, int id, std::string name, std::string title,
                       CommandRun run, bool dialog = false) {
  table.push_back(Command{id, std::move(name), std::move(title), std::move(run), dialog, {}});
}

// A command that flips or sets a document value and confirms it with a message (none when the
// text is empty).
CommandRun Confirm(std::function<void(CZorvanDoc&)> change,
                   std::function<std::string(CZorvanDoc&)> text);

void AddAnalysisCommands(std::vector<Command>& table);      // analysis from each quote source
void AddSettingsCommands(std::vector<Command>& table);      // toggles and choices with messages
void AddDialogCommands(std::vector<Command>& table);        // settings dialogs
void AddReportCommands(std::vector<Command>& table);        // results, candle list
void AddListCommands(std::vector<Command>& table);          // symbol lists, live quotes, saving
void AddOptimisationCommands(std::vector<Command>& table);  // back-test, AIO, optimal parameters
void AddBatchCommands(std::vector<Command>& table);         // batch analyses, TA summary
void AddChartCommands(std::vector<Command>& table);         // chart view display commands

}  // namespace tarvex
