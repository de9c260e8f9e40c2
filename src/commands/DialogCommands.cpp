#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/FilePaths.h"
#include "settings/ParameterSet.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

void AddDialogCommands(std::vector<Command>& t) {
  const char* ordinal[4] = {"第一", "第二", "第三", "第四"};
  for (int n = 1; n <= 4; ++n) {
    AddCommand(
        t, 32895 + n, "change-parameter-set-" + std::to_string(n),
        std::string("改变") + ordinal[n - 1] + "组参数 ...",
        [n](CommandContext& c) { EditParameterSet(c.doc(), n); }, true);
  }
  AddCommand(
      t, 33007, "change-more-parameters", "改变更多参数 ...",
      [](CommandContext& c) { EditExtraParameters(c.doc()); }, true);
  AddCommand(
      t, 32959, "set-bbi-weights", "设定BBI的加权 ...",
      [](CommandContext& c) { EditBbiWeights(c.doc()); }, true);
  AddCommand(
      t, 32958, "signal-forecast", "走势预估...",
      [](CommandContext& c) { EditTrendForecast(c.doc()); }, true);
  AddCommand(
      t, 32995, "options", "选项...", [](CommandContext& c) { EditOptions(c.doc()); }, true);
  for (int n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    AddCommand(
        t, 32913 + n, "set-eod-file-path-" + slot, "设定每日股价文件路径 " + slot,
        [slot](CommandContext& c) { EditFilePath(c.doc(), slot); }, true);
  }
  AddCommand(
      t, 32944, "set-historical-file-path", "设定历史股价文件路径",
      [](CommandContext& c) { EditFilePath(c.doc(), "HIST"); }, true);
  AddCommand(
      t, 32961, "set-intraday-file-path", "设定分时股价文件路径",
      [](CommandContext& c) { EditFilePath(c.doc(), "Intra"); }, true);
}

}  // namespace tarvex
