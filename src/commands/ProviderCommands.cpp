#include "commands/ProviderCommands.h"

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/Clock.h"
#include "platform/UserInterface.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFetch.h"
#include "quotes/ProviderAccess.h"
#include "settings/ProviderSettings.h"

namespace tarvex {

namespace {

constexpr const char* kWhich = "symbols";
constexpr const char* kProvider = "provider";
constexpr const char* kSince = "since";

DialogModel UpdateDialog() {
  DialogModel model("Update histories");
  DialogField which;
  which.name = kWhich;
  which.label = "Symbols";
  which.kind = FieldKind::Radio;
  which.choices = {"Every symbol of HIST", "The symbols of the list shown"};
  which.value = "0";
  model.Add(std::move(which));
  DialogField provider;
  provider.name = kProvider;
  provider.label = "Provider (empty: those of Quote providers)";
  provider.kind = FieldKind::Choice;
  provider.choices = {""};
  for (const ProviderRow& row : Providers())
    if (row.ServesHistory()) provider.choices.push_back(row.name);
  model.Add(std::move(provider));
  model.AddText(kSince, "From (YYYY-MM-DD; empty: each symbol's newest stored day)");
  model.SetCheck([](const DialogModel& m) {
    const std::string name = m.Value(kProvider);
    const ProviderRow* row = name.empty() ? nullptr : FindProvider(name);
    if (!name.empty() && (!row || !row->ServesHistory()))
      return "No provider called " + name.substr(0, 40) + " gives histories.";
    int day = 0;
    const std::string since = m.Value(kSince);
    if (!since.empty() && !ParseRowDate(since, SlashOrder::kMonthFirst, day))
      return std::string("Please enter the first day as YYYY-MM-DD.");
    return std::string();
  });
  return model;
}

void UpdateHistories(CommandContext& c) {
  CZorvanDoc& doc = c.doc();
  DialogModel model = UpdateDialog();
  if (!doc.ui().RunDialog(model)) return;
  FetchRequest request;
  request.symbols = model.Value(kWhich) == "1"
                        ? ListSymbols(doc.dataFolder(), doc.lists.m_listNumber)
                        : StoredSymbols(doc.dataFolder());
  request.provider = model.Value(kProvider);
  if (!model.Value(kSince).empty())
    ParseRowDate(model.Value(kSince), SlashOrder::kMonthFirst, request.since);
  request.today = DayNumberOf(doc.clock().Now());
  ProviderAccess access = ProviderAccessOf(doc);
  const FetchSummary summary = FetchHistories(doc.dataFolder(), access, request, doc.ui());
  std::string line = summary.Line();
  for (const std::string& problem : access.Problems()) line += " " + problem + ".";
  doc.ui().ShowStatus(line);
}

}  // namespace

void AddProviderCommands(std::vector<Command>& t) {
  AddCommand(
      t, kQuoteProvidersCommand, "quote-providers", "Quote providers...",
      [](CommandContext& c) { EditProviderSettings(c.doc()); }, true);
  AddCommand(t, kUpdateHistoriesCommand, "update-histories", "Update histories...", UpdateHistories,
             true);
}

}  // namespace tarvex
