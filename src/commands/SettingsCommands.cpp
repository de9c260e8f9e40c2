#include <span>

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "settings/COptionsDlg.h"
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

namespace {

// Entries of the Options dialog's lists that the toggles choose.
constexpr int k200Data = 0, k400Data = 1;
constexpr int kOnline = 0, kOffline = 1;
constexpr int kDaily = 0, kWeekly = 1;

bool IsWeekly(const CZorvanDoc& d) {
  return d.options.texts[COptionsDlg::kTimeFrame] == "Weekly";
}

// A command whose setting the Options file holds: it writes its choice into the file in the
// dialog's own terms, so that the next analysis run (which reloads the file) keeps it, and then
// confirms it (no message when the text is empty). `choose` answers the entry of the dialog's
// list from the settings as the file holds them, so a toggle flips what the file says; `text`
// reads the settings after the change. A file that cannot be written is reported instead.
CommandRun ChooseOption(int field, std::function<int(const CZorvanDoc&)> choose,
                        std::function<std::string(const CZorvanDoc&)> text) {
  return [field, choose, text](CommandContext& c) {
    CZorvanDoc& d = c.doc();
    LoadOptions(d);
    if (!SaveOptionChoice(d, field, choose(d))) return;
    const std::string message = text(d);
    if (!message.empty()) c.ui().Message(message);
  };
}

CommandRun ChooseOption(int field, int choice, std::string message) {
  return ChooseOption(
      field, [choice](const CZorvanDoc&) { return choice; },
      [message](const CZorvanDoc&) { return message; });
}

// Commands that set one entry of an Options list; the title is the message without its full
// stop, or the given title when the command shows no message.
struct FixedChoice {
  int id;
  const char* name;
  int field;
  int choice;  // entry of the dialog's list
  const char* message;
  const char* title;
};

const FixedChoice kQuoteModeChoices[] = {
    {32955, "historical-and-delayed-quotes", COptionsDlg::kQuotes, 0,
     "Analyze historical and delayed Quotes.", "Historical and delayed quotes"},
    {32965, "historical-quotes-only", COptionsDlg::kQuotes, 1, "Analyze historical Quotes only.",
     "Historical quotes only"},
    {32966, "historical-and-ecn-quotes", COptionsDlg::kQuotes, 2,
     "Analyze historical and realtime ECN Quotes of U.S. markets. Analyze historical and delayed "
     "Quotes of other markets.",
     "Historical and real-time ECN quotes"},
};

const FixedChoice kPathAndSourceChoices[] = {
    {32976, "use-hist-path-kq-hist", COptionsDlg::kHistPath, 0,
     "Use K-Q\\HIST\\ historical quote file path.", nullptr},
    {32977, "use-hist-path-kq-amip", COptionsDlg::kHistPath, 1,
     "Use K-Q\\amiP\\ historical quote file path.", nullptr},
    {32960, "use-hist-path-specified", COptionsDlg::kHistPath, 2,
     "Use specified historical quote file path.", nullptr},
    {32974, "use-intraday-path-kq-metap", COptionsDlg::kIntradayPath, 1,
     "Use K-Q\\metaP\\ intraday quote file path.", nullptr},
    {32975, "use-intraday-path-kq-amip", COptionsDlg::kIntradayPath, 2,
     "Use K-Q\\amiP\\ intraday quote file path.", nullptr},
    {32962, "use-intraday-path-specified", COptionsDlg::kIntradayPath, 3,
     "Use specified intraday quote file path.", nullptr},
    // Web data source 1 to 3: the live-quote data source "Data Source 1" to "Data Source 3".
    {32989, "web-data-source-1", COptionsDlg::kLatestSource, 0, "", "Web data source 1"},
    {32990, "web-data-source-2", COptionsDlg::kLatestSource, 1, "", "Web data source 2"},
    {32991, "web-data-source-3", COptionsDlg::kLatestSource, 2, "", "Web data source 3"},
    {32992, "eod-quote-file", COptionsDlg::kOnline, kOffline, "", "EOD quote file"},
};

std::string TitleOf(const FixedChoice& c) {
  if (c.title) return c.title;
  const std::string message = c.message;
  return message.substr(0, message.size() - 1);
}

void AddFixedChoices(std::vector<Command>& t, std::span<const FixedChoice> choices) {
  for (const FixedChoice& c : choices)
    AddCommand(t, c.id, c.name, TitleOf(c), ChooseOption(c.field, c.choice, c.message));
}

}  // namespace

void AddSettingsCommands(std::vector<Command>& t) {
  AddCommand(t, 32825, "toggle-200-400-bars", "Switch between 200 and 400 bars",
             ChooseOption(
                 COptionsDlg::kBars,
                 [](const CZorvanDoc& d) { return d.m_barsMode == 1 ? k200Data : k400Data; },
                 [](const CZorvanDoc& d) {
                   return d.m_barsMode == 1 ? "Analyze 400 Quote Data." : "Analyze 200 Quote Data.";
                 }));
  AddCommand(t, 32923, "toggle-daily-weekly", "Switch between daily and weekly",
             ChooseOption(
                 COptionsDlg::kTimeFrame,
                 [](const CZorvanDoc& d) { return IsWeekly(d) ? kDaily : kWeekly; },
                 [](const CZorvanDoc& d) {
                   return IsWeekly(d) ? "Analyze weekly Quotes Data."
                                      : "Analyze daily Quotes Data.";
                 }));
  AddCommand(t, 32912, "toggle-online-offline", "Switch between online and offline",
             ChooseOption(
                 COptionsDlg::kOnline,
                 [](const CZorvanDoc& d) { return d.m_online == 1 ? kOffline : kOnline; },
                 [](const CZorvanDoc& d) {
                   return d.m_online == 1 ? "Analyze stocks online." : "Analyze stocks offline.";
                 }));
  AddCommand(t, 32882, "toggle-csv-dialect", "Switch between normal and spreadsheet CSV",
             Confirm([](CZorvanDoc& d) { d.m_csvDialect = -d.m_csvDialect; },
                     [](CZorvanDoc& d) {
                       return d.m_csvDialect == 1
                                  ? "Liest historischen Kurse in der normalen csv Datei."
                                  : "Liest historischen Kurse in der MS Excel csv Datei.";
                     }));
  AddFixedChoices(t, kQuoteModeChoices);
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
  // End-of-day file-path slot n is "Specified File Path n", entry n of the dialog's list; the
  // slot is read again before its next use.
  for (int n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    AddCommand(t, 32917 + n, "use-eod-file-path-" + slot, "Use end of day quote file path " + slot,
               [n, slot](CommandContext& c) {
                 c.doc().m_eodPathVariant = "0";
                 ChooseOption(COptionsDlg::kEodPath, n,
                              "Use end of day quote file path " + slot + ".")(c);
               });
  }
  AddFixedChoices(t, kPathAndSourceChoices);
}

}  // namespace tarvex
