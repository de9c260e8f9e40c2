#include "quotes/HistoryFetch.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "providers/Markets.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderTable.h"
#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFileLoader.h"
#include "quotes/HistoryImport.h"
#include "quotes/ProviderAccess.h"

namespace tarvex {

namespace {

// Failures, notes and splits named one by one in the summary line; the rest are counted.
constexpr std::size_t kNamed = 10;
// Tasks handed to the session at once: a few for each request the provider allows at once, so
// that what came back is written between them and a cancel is seen soon.
constexpr int kTasksPerRequestAtOnce = 4;
// Stored symbols of one market that make a whole market's last day worth its request.
constexpr std::size_t kLeastForMarketDay = 2;

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One symbol of the fetch: the days it asks for and the providers still to ask.
struct Task {
  std::string symbol;
  int from = 0;
  bool stored = false;  // HIST holds its history
  std::vector<const ProviderRow*> providers;
  std::size_t next = 0;   // the provider asked next
  ProviderFailure first;  // the first provider's failure, which speaks for all
  std::vector<std::string> failedBefore;
  bool finished = false;
  bool cancelled = false;  // its request was cancelled: left as it was, unasked
};

int YearsBefore(int day, int years) {
  return day - years * 10000 - (day % 10000 == 229 ? 1 : 0);  // 29 February becomes the 28th
}

std::int64_t DaysOf(int day) {
  return DaysFromCivil(day / 10000, day / 100 % 100, day % 100);
}

// Whether a bar of `day` leaves no weekday missing after the newest stored day: a history whose
// newest day is `newest` is complete with it (holidays aside, which a history of each day
// fills).
bool LeavesNoGap(int newest, int day) {
  if (day < newest) return false;
  for (std::int64_t d = DaysOf(newest) + 1; d < DaysOf(day); ++d) {
    const std::int64_t weekday = ((d + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    if (weekday != 0 && weekday != 6) return false;
  }
  return true;
}

class Fetch {
 public:
  Fetch(const DataFolder& folder, ProviderAccess& access, const FetchRequest& request,
        UserInterface& ui)
      : store_(folder), access_(access), request_(request), ui_(ui) {}

  FetchSummary Run() {
    summary_.symbols = request_.symbols.size();
    ui_.SetProgressRange(static_cast<int>(request_.symbols.size()));
    Plan();
    UpdateFromMarketDays();
    for (bool more = true; more && !ui_.Cancelled();) more = AskNextProviders();
    for (const Task& task : tasks_)
      if (!task.finished) ++summary_.notFetched;
    return std::move(summary_);
  }

 private:
  void Fail(Task& task, std::string reason) {
    summary_.failures.push_back({task.symbol, std::move(reason)});
    task.finished = true;
    ui_.StepProgress();
  }

  // The symbols in the order given (each once), with their first day and their providers.
  void Plan() {
    std::set<std::string> seen;
    for (const std::string& given : request_.symbols) {
      Task task;
      task.symbol = ImportSymbol(given);
      if (!seen.insert(task.symbol).second) {
        ui_.StepProgress();
        continue;
      }
      tasks_.push_back(task);
      Task& t = tasks_.back();
      if (!IsImportableSymbol(t.symbol) || !IsPlainSymbol(t.symbol)) {
        Fail(t, given.substr(0, 40) + ": no symbol a provider knows");
        continue;
      }
      std::vector<HistoryRow> stored;
      std::string error;
      if (!store_.ReadRows(t.symbol, stored, error)) {
        Fail(t, t.symbol + ": " + error + "; it is left as it is");
        continue;
      }
      t.stored = !stored.empty();
      t.from = request_.since    ? request_.since
               : !stored.empty() ? stored.back().date
                                 : YearsBefore(request_.today, kNewSymbolYears);
      t.providers = HistoryProvidersFor(access_, t.symbol, request_.provider);
      if (t.providers.empty())
        Fail(t, t.symbol + ": " +
                    (request_.provider.empty()
                         ? "no provider of the settings has histories of its market"
                         : request_.provider + " has no histories of its market"));
    }
  }

  // The usual daily update of a whole market in one request where the first provider gives a
  // market's last day: each stored symbol of that market whose bar of that day leaves no day
  // missing takes it; the others (and all of them when the request fails) are asked one by one.
  void UpdateFromMarketDays() {
    std::map<std::pair<const ProviderRow*, std::string>, std::vector<Task*>> markets;
    for (Task& t : tasks_)
      if (!t.finished && t.stored && !request_.since && !t.providers.empty() &&
          t.providers.front()->ServesMarketDay())
        markets[{t.providers.front(), MarketSuffix(t.symbol)}].push_back(&t);
    for (const auto& [market, group] : markets) {
      if (group.size() < kLeastForMarketDay) continue;
      if (ui_.Cancelled()) return;
      MarketDayOutcome day = access_.Session().LastDayOfMarket(*market.first, market.second);
      if (!day.ok()) continue;
      std::map<std::string, HistoryRow> bars;
      for (const MarketBar& bar : day.value.bars) bars[bar.symbol] = bar.bar;
      for (Task* task : group) {
        const auto bar = bars.find(task->symbol);
        if (bar == bars.end() || !LeavesNoGap(task->from, bar->second.date)) continue;
        ProviderHistory history;
        history.bars.rows = {bar->second};
        history.hasAdjClose = true;
        Store(*task, *market.first, history);
      }
    }
  }

  // Asks every unfinished symbol's next provider, the symbols of one provider together. False
  // when no symbol has a provider left to ask.
  bool AskNextProviders() {
    std::map<const ProviderRow*, std::vector<Task*>> groups;
    for (Task& task : tasks_)
      if (!task.finished && !task.cancelled && task.next < task.providers.size())
        groups[task.providers[task.next]].push_back(&task);
    if (groups.empty()) return false;
    for (const auto& [row, group] : groups) {
      const std::size_t chunk =
          static_cast<std::size_t>(std::max(row->parallel, 1) * kTasksPerRequestAtOnce);
      for (std::size_t start = 0; start < group.size(); start += chunk) {
        if (ui_.Cancelled()) return false;
        const std::size_t end = std::min(group.size(), start + chunk);
        std::vector<HistoryTask> asks;
        for (std::size_t k = start; k < end; ++k)
          asks.push_back({group[k]->symbol, group[k]->from, request_.today});
        std::vector<HistoryOutcome> outcomes = access_.Session().Histories(*row, asks);
        for (std::size_t k = start; k < end; ++k) Take(*group[k], *row, outcomes[k - start]);
      }
    }
    return true;
  }

  void Take(Task& task, const ProviderRow& row, HistoryOutcome& outcome) {
    if (outcome.ok() && outcome.value.basis != PriceBasis::kRaw)
      outcome.failure = AdjustedPricesFailure(row, task.symbol);
    if (outcome.ok()) return Store(task, row, outcome.value);
    // A cancelled request leaves the symbol as it was, unasked.
    if (outcome.failure.kind == FailureKind::kCancelled) {
      task.cancelled = true;
      return;
    }
    if (!task.first.failed()) task.first = outcome.failure;
    task.failedBefore.push_back(outcome.failure.Message());
    if (++task.next < task.providers.size()) return;
    Fail(task, task.first.Message() + " (asked from " + IsoDate(task.from) + " to " +
                   IsoDate(request_.today) + ")");
  }

  void Store(Task& task, const ProviderRow& row, ProviderHistory& history) {
    StoredHistory merged;
    StoreMerge merge;
    std::string error;
    const std::vector<HistoryRow>& rows = history.bars.rows;
    if (!store_.PrepareMerge(task.symbol, rows, history.events, false, merged, merge, error) ||
        !store_.Write(task.symbol, merged, merge, error))
      return Fail(task, task.symbol + ": " + error);
    for (const SuspectedSplit& split :
         FindSuspectedSplits(merged.rows, merged.events, rows.front().date))
      summary_.splits.push_back({task.symbol, split});
    std::vector<std::string> notes = history.notes;
    for (const std::string& failure : task.failedBefore)
      notes.insert(notes.begin(), "asked " + std::string(row.title) + " after: " + failure);
    for (const std::string& note : notes) AddNote(task.symbol, row.title, note);
    summary_.merged.Add(merge);
    if (merge.added + merge.corrected + merge.eventsAdded + merge.eventsChanged > 0)
      summary_.updated.push_back(task.symbol);
    else
      ++summary_.upToDate;
    task.finished = true;
    ui_.StepProgress();
  }

  // Notes that say the same of several symbols are said once.
  void AddNote(const std::string& symbol, const std::string& provider, const std::string& text) {
    for (FetchNote& note : summary_.notes)
      if (note.provider == provider && note.text == text) {
        note.symbols.push_back(symbol);
        return;
      }
    summary_.notes.push_back({provider, text, {symbol}});
  }

  HistoryStore store_;
  ProviderAccess& access_;
  const FetchRequest& request_;
  UserInterface& ui_;
  std::vector<Task> tasks_;
  FetchSummary summary_;
};

// "; " between the first kNamed texts, then how many more.
template <class T, class Text>
std::string Named(const std::vector<T>& items, Text text) {
  std::string out;
  for (std::size_t k = 0; k < items.size() && k < kNamed; ++k)
    out += (k == 0 ? "" : "; ") + text(items[k]);
  if (items.size() > kNamed) out += "; and " + std::to_string(items.size() - kNamed) + " more";
  return out;
}

}  // namespace

std::string FetchSummary::Line() const {
  std::string line = "Fetch: " + Count(symbols, "symbol", "symbols") + ", " +
                     std::to_string(updated.size()) + " updated, " +
                     Count(merged.added, "bar", "bars") + " added";
  if (merged.corrected > 0) line += ", " + std::to_string(merged.corrected) + " corrected";
  const std::size_t events = merged.eventsAdded + merged.eventsChanged;
  if (events > 0) line += ", " + Count(events, "event", "events") + " stored";
  line += ", " + std::to_string(upToDate) + " up to date";
  for (const std::string& folded : merged.foldedIn)
    line += ", " + folded + " folded into the file of its symbol in capitals";
  line += ", " + std::to_string(failures.size()) + " failed";
  if (!failures.empty())
    line += " (" + Named(failures, [](const FetchFailure& f) { return f.reason; }) + ")";
  if (notFetched > 0)
    line += "; cancelled, " + Count(notFetched, "symbol", "symbols") + " not fetched";
  if (!notes.empty())
    line += "; " + Named(notes, [](const FetchNote& note) {
              const std::string who = note.symbols.size() == 1
                                          ? note.symbols.front()
                                          : Count(note.symbols.size(), "symbol", "symbols");
              return who + " from " + note.provider + ": " + note.text;
            });
  if (!splits.empty())
    line += "; " + Named(splits, [](const FetchSplit& s) {
              return s.symbol + ": the move on " + IsoDate(s.split.date) + " looks like a " +
                     s.split.Ratio() +
                     " split and no split is stored (tarvex-cli split stores one)";
            });
  return line + ".";
}

std::vector<std::string> StoredSymbols(const DataFolder& folder) {
  std::vector<std::string> symbols;
  for (const std::string& label : HistoryFolderLabels(folder.File(kHistFolder))) {
    const std::string symbol = ImportSymbol(label);
    if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
      symbols.push_back(symbol);
  }
  return symbols;
}

std::vector<std::string> ListSymbols(const DataFolder& folder, int n) {
  CListHolder lists;
  lists.ReadListFile(folder, n);
  std::vector<std::string> symbols;
  for (const std::string& entry : lists.m_entries) {
    if (entry.empty()) continue;
    std::string label, code;
    CListHolder::SplitEntry(entry, label, code);
    if (!code.empty()) symbols.push_back(code);
  }
  return symbols;
}

FetchSummary FetchHistories(const DataFolder& folder, ProviderAccess& access,
                            const FetchRequest& request, UserInterface& ui) {
  return Fetch(folder, access, request, ui).Run();
}

}  // namespace tarvex
