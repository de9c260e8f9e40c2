#include "commands/CommandTables.h"
#include "core/CZorvanDoc.h"
#include "settings/ParameterSet.h"

namespace tarvex {

CommandRun Confirm(std::function<void(CZorvanDoc&)> change,
                   std::function<std::string(CZorvanDoc&)> text) {
  return [change, text](CommandContext& c) {
    change(c.doc());
    const std::string message = text(c.doc());
    if (!message.empty()) c.ui().Message(message);
  };
}

void AddSettingsCommands(std::vector<Command>& t) {
  AddCommand(t, 32825, "toggle-200-400-bars", "Switch between 200 and 400 bars",
             Confirm([](CZorvanDoc& d) { d.m_barsMode = -d.m_barsMode; },
                     [](CZorvanDoc& d) {
                       return d.m_barsMode == 1 ? "Analyze 400 Quote Data."
                                                : "Analyze 200 Quote Data.";
                     }));
  AddCommand(t, 32923, "toggle-daily-weekly", "Switch between daily and weekly",
             Confirm([](CZorvanDoc& d) { d.m_weeklyToggle = -d.m_weeklyToggle; },
                     [](CZorvanDoc& d) {
                       return d.m_weeklyToggle == 1 ? "Analyze weekly Quotes Data."
                                                    : "Analyze daily Quotes Data.";
                     }));
  AddCommand(t, 32912, "toggle-online-offline", "Switch between online and offline",
             Confirm([](CZorvanDoc& d) { d.m_online = d.m_online == 1 ? -1 : 1; },
                     [](CZorvanDoc& d) {
                       return d.m_online == 1 ? "Analyze stocks online."
                                              : "Analyze stocks offline.";
                     }));
  AddCommand(t, 32882, "toggle-csv-dialect", "Switch between normal and spreadsheet CSV",
             Confirm([](CZorvanDoc& d) { d.m_csvDialect = -d.m_csvDialect; },
                     [](CZorvanDoc& d) {
                       return d.m_csvDialect == 1
                                  ? "Liest historischen Kurse in der normalen csv Datei."
                                  : "Liest historischen Kurse in der MS Excel csv Datei.";
                     }));
  AddCommand(t, 32955, "historical-and-delayed-quotes", "Historical and delayed quotes",
             Confirm([](CZorvanDoc& d) { d.m_liveQuoteMode = 1; },
                     [](CZorvanDoc&) { return "Analyze historical and delayed Quotes."; }));
  AddCommand(t, 32965, "historical-quotes-only", "Historical quotes only",
             Confirm([](CZorvanDoc& d) { d.m_liveQuoteMode = 0; },
                     [](CZorvanDoc&) { return "Analyze historical Quotes only."; }));
  AddCommand(t, 32966, "historical-and-ecn-quotes", "Historical and real-time ECN quotes",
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
    AddCommand(t, 32907 + k, "historical-data-folder-" + std::to_string(k),
               "Historical data folder " + std::to_string(k),
               Confirm([k](CZorvanDoc& d) { d.m_histFolderChoice = k; },
                       [message](CZorvanDoc&) { return message; }));
  }
  for (int n = 1; n <= 4; ++n) {
    AddCommand(t, 32899 + n, "use-parameter-set-" + std::to_string(n),
               "Use Parameter Set " + std::to_string(n),
               [n](CommandContext& c) { UseParameterSet(c.doc(), n); });
  }
  for (int n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    AddCommand(t, 32917 + n, "use-eod-file-path-" + slot, "Use end of day quote file path " + slot,
               Confirm(
                   [slot](CZorvanDoc& d) {
                     d.m_eodPathChoice = slot;
                     d.m_eodPathVariant = "0";
                   },
                   [slot](CZorvanDoc&) { return "Use end of day quote file path " + slot + "."; }));
  }
  // The folder choices of historical and intraday files; the title is the message without its
  // full stop.
  struct PathChoice {
    int id;
    const char* name;
    std::string CZorvanDoc::*setting;
    const char* choice;
    const char* message;
  };
  const PathChoice paths[] = {
      {32976, "use-hist-path-kq-hist", &CZorvanDoc::m_histPathChoice, "0",
       "Use K-Q\\HIST\\ historical quote file path."},
      {32977, "use-hist-path-kq-amip", &CZorvanDoc::m_histPathChoice, "1",
       "Use K-Q\\amiP\\ historical quote file path."},
      {32960, "use-hist-path-specified", &CZorvanDoc::m_histPathChoice, "2",
       "Use specified historical quote file path."},
      {32974, "use-intraday-path-kq-metap", &CZorvanDoc::m_intradayPathChoice, "0",
       "Use K-Q\\metaP\\ intraday quote file path."},
      {32975, "use-intraday-path-kq-amip", &CZorvanDoc::m_intradayPathChoice, "1",
       "Use K-Q\\amiP\\ intraday quote file path."},
      {32962, "use-intraday-path-specified", &CZorvanDoc::m_intradayPathChoice, "2",
       "Use specified intraday quote file path."}};
  for (const auto& p : paths) {
    const std::string message = p.message;
    const std::string choice = p.choice;
    AddCommand(t, p.id, p.name, message.substr(0, message.size() - 1),
               Confirm([setting = p.setting, choice](CZorvanDoc& d) { d.*setting = choice; },
                       [message](CZorvanDoc&) { return message; }));
  }
  for (int n = 1; n <= 3; ++n) {
    AddCommand(t, 32988 + n, "web-data-source-" + std::to_string(n),
               "Web data source " + std::to_string(n),
               [n](CommandContext& c) { c.doc().m_liveDataSource = n; });
  }
  AddCommand(t, 32992, "eod-quote-file", "EOD quote file",
             [](CommandContext& c) { c.doc().m_online = 0; });
}

}  // namespace tarvex
