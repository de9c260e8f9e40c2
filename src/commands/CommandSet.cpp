#include "commands/CommandSet.h"

#include <cstdlib>

#include "commands/CommandContext.h"
#include "core/CZorvanDoc.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/FilePaths.h"
#include "settings/ParameterSet.h"

namespace tarvex {

namespace {

using Run = std::function<void(CommandContext&)>;

void Add(std::vector<Command>& table, int id, std::string name, std::string title, Run run,
         bool dialog = false) {
  table.push_back(Command{id, std::move(name), std::move(title), std::move(run), dialog});
}

// A command that flips or sets a document value and confirms it with a message.
Run Confirm(std::function<void(CZorvanDoc&)> change, std::function<std::string(CZorvanDoc&)> text) {
  return [change, text](CommandContext& c) {
    change(c.doc());
    const std::string message = text(c.doc());
    if (!message.empty()) c.ui().Message(message);
  };
}

void AddAnalysisCommands(std::vector<Command>& t) {
  Add(t, 32780, "analyze-eod-files", "Read and analyse daily (end-of-day) quotes from disk",
      [](CommandContext& c) { c.AnalyseWithSource(1); });
  Add(t, 32940, "analyze-historical-files", "Read and analyse historical quotes from disk",
      [](CommandContext& c) { c.AnalyseWithSource(6); });
  Add(t, 32945, "analyze-intraday-files", "Read and analyse intraday quotes from disk",
      [](CommandContext& c) { c.AnalyseWithSource(8); });
  Add(t, 33008, "analyze-currency", "Analyze Currency",
      [](CommandContext& c) { c.AnalyseWithSource(9); });
}

void AddToggleCommands(std::vector<Command>& t) {
  Add(t, 32825, "toggle-200-400-bars", "Switch between 200 and 400 bars",
      Confirm([](CZorvanDoc& d) { d.m_barsMode = -d.m_barsMode; },
              [](CZorvanDoc& d) {
                return d.m_barsMode == 1 ? "Analyze 400 Quote Data." : "Analyze 200 Quote Data.";
              }));
  Add(t, 32923, "toggle-daily-weekly", "Switch between daily and weekly",
      Confirm([](CZorvanDoc& d) { d.m_weeklyToggle = -d.m_weeklyToggle; },
              [](CZorvanDoc& d) {
                return d.m_weeklyToggle == 1 ? "Analyze weekly Quotes Data."
                                             : "Analyze daily Quotes Data.";
              }));
  Add(t, 32912, "toggle-online-offline", "Switch between online and offline",
      Confirm([](CZorvanDoc& d) { d.m_online = d.m_online == 1 ? -1 : 1; },
              [](CZorvanDoc& d) {
                return d.m_online == 1 ? "Analyze stocks online." : "Analyze stocks offline.";
              }));
  Add(t, 32882, "toggle-csv-dialect", "Switch between normal and spreadsheet CSV",
      Confirm([](CZorvanDoc& d) { d.m_csvDialect = -d.m_csvDialect; },
              [](CZorvanDoc& d) {
                return d.m_csvDialect == 1 ? "Liest historischen Kurse in der normalen csv Datei."
                                           : "Liest historischen Kurse in der MS Excel csv Datei.";
              }));
  Add(t, 32955, "historical-and-delayed-quotes", "Historical and delayed quotes",
      Confirm([](CZorvanDoc& d) { d.m_liveQuoteMode = 1; },
              [](CZorvanDoc&) { return "Analyze historical and delayed Quotes."; }));
  Add(t, 32965, "historical-quotes-only", "Historical quotes only",
      Confirm([](CZorvanDoc& d) { d.m_liveQuoteMode = 0; },
              [](CZorvanDoc&) { return "Analyze historical Quotes only."; }));
  Add(t, 32966, "historical-and-ecn-quotes", "Historical and real-time ECN quotes",
      Confirm([](CZorvanDoc& d) { d.m_liveQuoteMode = 2; },
              [](CZorvanDoc&) {
                return "Analyze historical and realtime ECN Quotes of U.S. markets. Analyze "
                       "historical and delayed Quotes of other markets.";
              }));
  const char* folderMessages[3] = {
      "Historical quote data are in folder C:\\K-Q",
      "Historical quote data are in the folder of another charting program (folder 1).",
      "Historical quote data are in the folder of another charting program (folder 2)."};
  for (int k = 0; k < 3; ++k) {
    std::string message = folderMessages[k];
    Add(t, 32907 + k, "historical-data-folder-" + std::to_string(k),
        "Historical data folder " + std::to_string(k),
        Confirm([k](CZorvanDoc& d) { d.m_histFolderChoice = k; },
                [message](CZorvanDoc&) { return message; }));
  }
  for (int n = 1; n <= 4; ++n) {
    Add(t, 32899 + n, "use-parameter-set-" + std::to_string(n),
        "Use Parameter Set " + std::to_string(n),
        [n](CommandContext& c) { UseParameterSet(c.doc(), n); });
  }
  for (int n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    Add(t, 32917 + n, "use-eod-file-path-" + slot, "Use end of day quote file path " + slot,
        Confirm(
            [slot](CZorvanDoc& d) {
              d.m_eodPathChoice = slot;
              d.m_eodPathVariant = "0";
            },
            [slot](CZorvanDoc&) { return "Use end of day quote file path " + slot + "."; }));
  }
  struct PathChoice {
    int id;
    const char* name;
    const char* title;
    const char* choice;
    const char* message;
  };
  const PathChoice hist[] = {
      {32976, "use-hist-path-kq-hist", "Use K-Q\\HIST\\ historical quote file path", "0",
       "Use K-Q\\HIST\\ historical quote file path."},
      {32977, "use-hist-path-kq-amip", "Use K-Q\\amiP\\ historical quote file path", "1",
       "Use K-Q\\amiP\\ historical quote file path."},
      {32960, "use-hist-path-specified", "Use specified historical quote file path", "2",
       "Use specified historical quote file path."}};
  for (const auto& p : hist) {
    std::string choice = p.choice, message = p.message;
    Add(t, p.id, p.name, p.title,
        Confirm([choice](CZorvanDoc& d) { d.m_histPathChoice = choice; },
                [message](CZorvanDoc&) { return message; }));
  }
  const PathChoice intra[] = {
      {32974, "use-intraday-path-kq-metap", "Use K-Q\\metaP\\ intraday quote file path", "0",
       "Use K-Q\\metaP\\ intraday quote file path."},
      {32975, "use-intraday-path-kq-amip", "Use K-Q\\amiP\\ intraday quote file path", "1",
       "Use K-Q\\amiP\\ intraday quote file path."},
      {32962, "use-intraday-path-specified", "Use specified intraday quote file path", "2",
       "Use specified intraday quote file path."}};
  for (const auto& p : intra) {
    std::string choice = p.choice, message = p.message;
    Add(t, p.id, p.name, p.title,
        Confirm([choice](CZorvanDoc& d) { d.m_intradayPathChoice = choice; },
                [message](CZorvanDoc&) { return message; }));
  }
  for (int n = 1; n <= 3; ++n) {
    Add(t, 32988 + n, "web-data-source-" + std::to_string(n),
        "Web data source " + std::to_string(n),
        [n](CommandContext& c) { c.doc().m_liveDataSource = n; });
  }
  Add(t, 32992, "eod-quote-file", "EOD quote file",
      [](CommandContext& c) { c.doc().m_online = 0; });
}

void AddDialogCommands(std::vector<Command>& t) {
  const char* ordinal[4] = {"第一", "第二", "第三", "第四"};
  for (int n = 1; n <= 4; ++n) {
    Add(
        t, 32895 + n, "change-parameter-set-" + std::to_string(n),
        std::string("改变") + ordinal[n - 1] + "组参数 ...",
        [n](CommandContext& c) { EditParameterSet(c.doc(), n); }, true);
  }
  Add(
      t, 33007, "change-more-parameters", "改变更多参数 ...",
      [](CommandContext& c) { EditExtraParameters(c.doc()); }, true);
  Add(
      t, 32959, "set-bbi-weights", "设定BBI的加权 ...",
      [](CommandContext& c) { EditBbiWeights(c.doc()); }, true);
  Add(
      t, 32958, "signal-forecast", "走势预估...",
      [](CommandContext& c) { EditTrendForecast(c.doc()); }, true);
  Add(
      t, 32995, "options", "选项...", [](CommandContext& c) { EditOptions(c.doc()); }, true);
  for (int n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    Add(
        t, 32913 + n, "set-eod-file-path-" + slot, "设定每日股价文件路径 " + slot,
        [slot](CommandContext& c) { EditFilePath(c.doc(), slot); }, true);
  }
  Add(
      t, 32944, "set-historical-file-path", "设定历史股价文件路径",
      [](CommandContext& c) { EditFilePath(c.doc(), "HIST"); }, true);
  Add(
      t, 32961, "set-intraday-file-path", "设定分时股价文件路径",
      [](CommandContext& c) { EditFilePath(c.doc(), "Intra"); }, true);
}

void AddReportCommands(std::vector<Command>& t) {
  Add(t, 32906, "show-candlestick-signal-list", "Display Candlestick  Chart  Signal List",
      [](CommandContext& c) {
        c.EnsureChartView();
        c.doc().candles.ShowCandleList(c.doc());
      });
}

std::vector<Command> BuildCommands() {
  std::vector<Command> table;
  AddAnalysisCommands(table);
  AddToggleCommands(table);
  AddDialogCommands(table);
  AddReportCommands(table);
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
