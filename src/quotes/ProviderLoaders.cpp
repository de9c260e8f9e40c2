#include "quotes/ProviderLoaders.h"

#include <algorithm>

#include "core/AnalysisPane.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "providers/ProviderDates.h"
#include "quotes/CQuoteDownloader.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryImport.h"
#include "quotes/PriceAdjustment.h"
#include "quotes/ProviderAccess.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

namespace {

// The months of history the web download asks for, as the quote service's requests did.
constexpr int kDailyMonths = 40;
constexpr int kWeeklyMonths = 120;
// Named one by one in a list's status line; the rest are counted.
constexpr std::size_t kMissingNamed = 5;

bool Among(const std::string& text, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (text == name) return true;
  return false;
}

// The Options' sources that named the quote service's own hosts (not the user's URLs).
bool HistoryFromService(const QuoteRequest& request) {
  return Among(request.historySource, {"Data Source 1", "Data Source 2"});
}
bool LiveFromService(const QuoteRequest& request) {
  return Among(request.liveSource,
               {"Data Source 1", "Data Source 2", "Data Source 3", "Real-Time ECN"});
}

// The first day of the month `months` before the month of `day`.
int MonthsBefore(int day, int months) {
  const int index = day / 10000 * 12 + (day / 100 % 100 - 1) - months;
  return index / 12 * 10000 + (index % 12 + 1) * 100 + 1;
}

// Weeks since 1970 counted from Mondays (1970-01-01 was a Thursday).
std::int64_t WeekOf(int day) {
  const std::int64_t days = DaysFromCivil(day / 10000, day / 100 % 100, day % 100) + 3;
  return days >= 0 ? days / 7 : (days - 6) / 7;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

std::string Number(double value) {
  return Format("%.10g", value);
}

// A row's prices as adjusted by its adjusted close (open, high, low and close scaled by
// adjusted close / close, the volume the other way), so that rows of different days can be
// put together into one bar.
void ToAdjustedPrices(std::vector<HistoryRow>& rows) {
  for (HistoryRow& row : rows) {
    const double ratio = row.close > 0 ? row.adjClose / row.close : 1.0;
    if (ratio == 1.0 || !(ratio > 0)) continue;
    row.open *= ratio;
    row.high *= ratio;
    row.low *= ratio;
    row.close = row.adjClose;
    row.volume /= ratio;
  }
}

// The live quote of the symbol goes in front of the history as the snapshot of the quote
// service did, but only when it is of a newer day than the newest bar: a provider whose history
// already holds today's bar must not give it twice, and an older quote is no newer bar.
void PutLiveQuoteInFront(CQuoteDownloader& d, ProviderAccess& access, const std::string& symbol,
                         int newest, bool weekly, std::vector<std::string>& notes) {
  const std::string one[] = {symbol};
  const QuoteBatch batch = LiveQuotesOf(access, one);
  if (batch.quotes.empty()) {
    if (!batch.missing.empty()) notes.push_back("no live quote: " + batch.missing[0].Message());
    return;
  }
  const LiveQuote& quote = batch.quotes[0];
  const bool newer =
      weekly ? quote.date > 0 && WeekOf(quote.date) > WeekOf(newest) : quote.date > newest;
  if (!newer) return;
  d.m_snapPrice = quote.last;
  d.m_snapOpen = quote.open.value_or(quote.last);
  d.m_snapHigh = quote.high.value_or(quote.last);
  d.m_snapLow = quote.low.value_or(quote.last);
  d.m_snapVolume = quote.volume.value_or(0);
  d.m_snapDate = SeriesDate(quote.date);
  d.m_snapTime = d.m_snapLabel = quote.time;
  d.m_snapChange = quote.change ? Number(*quote.change) : std::string();
  d.m_snapMerged = 1;  // in front whatever the live-quote mode, its date being newer
}

// The bars the series takes: the newest of the history, adjusted as the Options choose, as
// weekly bars for the weekly period.
std::vector<HistoryRow> SeriesRows(PriceAdjustment adjustment, ProviderHistory& history,
                                   bool weekly, std::vector<std::string>& notes) {
  std::vector<HistoryRow> rows = std::move(history.bars.rows);
  const std::size_t keep = CQuoteDownloader::kMaxHistoryBars;
  // Daily bars are cut before they are adjusted, as a stored history is read: the same rows
  // give the same series whichever way they came.
  if (!weekly && rows.size() > keep) rows.erase(rows.begin(), rows.end() - keep);
  for (std::string& note : AdjustAndNote(rows, history.events, adjustment))
    notes.push_back(std::move(note));
  if (!weekly) return rows;
  ToAdjustedPrices(rows);
  rows = WeeklyBars(rows);
  if (rows.size() > keep) rows.erase(rows.begin(), rows.end() - keep);
  return rows;
}

void LoadHistory(const QuoteRequest& request, const QuoteServices& services,
                 CQuoteDownloader& downloader, AnalysisPane& q, ProviderAccess& access, bool weekly,
                 QuoteLoad& load) {
  const std::string symbol = ImportSymbol(request.entryCode);
  const int today = DayNumberOf(services.clock.Now());
  const int from = MonthsBefore(today, weekly ? kWeeklyMonths : kDailyMonths);
  const std::vector<const ProviderRow*> rows = HistoryProvidersFor(access, symbol, {});
  ChainHistory chain = HistoryFromProviders(access.Session(), rows, symbol, from, today, false);
  std::vector<std::string> notes = access.Problems();
  if (!chain.outcome.ok()) {
    load.askedFrom = "through the quote providers: " + chain.outcome.failure.Message();
    if (!notes.empty() && !request.batchRun) services.ui.ShowStatus(Joined(notes) + ".");
    return;
  }
  load.askedFrom = std::string("from ") + chain.from->title;
  ProviderHistory& history = chain.outcome.value;
  notes.insert(notes.end(), history.notes.begin(), history.notes.end());
  if (history.basis != PriceBasis::kRaw)
    notes.push_back(std::string(chain.from->title) +
                    " gives prices adjusted for splits and dividends; they are analysed as given");
  std::vector<HistoryRow> bars = SeriesRows(request.priceAdjustment, history, weekly, notes);
  const bool live = request.online == 1 && request.liveQuoteMode != 0 && LiveFromService(request);
  if (live && !bars.empty())
    PutLiveQuoteInFront(downloader, access, symbol, bars.back().date, weekly, notes);
  load.historyLoaded = downloader.StoreHistoryRows(request, q, bars, true);
  if (!notes.empty() && !request.batchRun)
    services.ui.ShowStatus(symbol + " " + load.askedFrom + ": " + Joined(notes) + ".");
}

}  // namespace

ProviderAccess ProviderAccessFor(const QuoteRequest& request, const QuoteServices& services) {
  return ProviderAccess(services.dataFolder, services.http, services.ui, request.providerUrls,
                        LoadQuoteHosts(services.dataFolder).trustedCa);
}

bool LoadWebHistoryFromProviders(const QuoteRequest& request, const QuoteServices& services,
                                 CQuoteDownloader& downloader, AnalysisPane& q, QuoteLoad& load) {
  if (!LoadProviderSettings(services.dataFolder).present) {
    load.hint = kChooseProvidersHint;
    return false;
  }
  const std::string& period = request.timeFrame;
  if (!HistoryFromService(request) || (period != "Daily" && period != "Weekly")) return false;
  ProviderAccess access = ProviderAccessFor(request, services);
  LoadHistory(request, services, downloader, q, access, period == "Weekly", load);
  return true;
}

void WriteQuoteColumns(const LiveQuote& quote, ListRow& row) {
  if (!quote.name.empty()) row[kRawName] = quote.name;
  if (quote.date > 0)
    row[kRawDate] = std::to_string(quote.date / 100 % 100) + "/" +
                    std::to_string(quote.date % 100) + "/" + std::to_string(quote.date / 10000);
  row[kRawTime] = quote.time;
  row[kRawLast] = Number(quote.last);
  if (quote.change) {
    const double previous = quote.last - *quote.change;
    row[kRawChange] = Number(*quote.change);
    if (previous > 0) {
      row[kRawPreviousClose] = Number(previous);
      row[kRawChangePercent] =
          RemoveChar(Format("%10.4g", *quote.change / previous * 100.0), ' ') + "%";
    }
  }
  if (quote.volume) row[kRawVolume] = Format("%.0f", *quote.volume);
  if (quote.open) row[kRawOpen] = Number(*quote.open);
  if (quote.low) row[kRawLow] = Number(*quote.low);
  if (quote.high) row[kRawHigh] = Number(*quote.high);
}

bool FetchListFromProviders(const QuoteRequest& request, const QuoteServices& services,
                            ListRows& rows, std::string& note) {
  if (!LoadProviderSettings(services.dataFolder).present || !LiveFromService(request)) return false;
  ProviderAccess access = ProviderAccessFor(request, services);
  std::vector<std::string> symbols;
  for (const ListRow& row : rows)
    if (!row[0].empty()) symbols.push_back(ImportSymbol(row[0]));
  const QuoteBatch batch = LiveQuotesOf(access, symbols);
  for (ListRow& row : rows)
    for (const LiveQuote& quote : batch.quotes)
      if (!row[0].empty() && ImportSymbol(row[0]) == quote.symbol) WriteQuoteColumns(quote, row);
  std::vector<std::string> notes = access.Problems();
  for (std::size_t k = 0; k < batch.missing.size() && k < kMissingNamed; ++k)
    notes.push_back(batch.missing[k].Message());
  if (batch.missing.size() > kMissingNamed)
    notes.push_back("and " + std::to_string(batch.missing.size() - kMissingNamed) + " more");
  if (!batch.missing.empty())
    notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(access.Problems().size()),
                 std::to_string(batch.missing.size()) + " of " + std::to_string(symbols.size()) +
                     " symbols without a live quote");
  if (notes.empty()) return true;
  note = Joined(notes) + ".";
  if (!request.batchRun) services.ui.ShowStatus(note);
  return true;
}

std::vector<HistoryRow> WeeklyBars(const std::vector<HistoryRow>& rows) {
  std::vector<HistoryRow> weeks;
  std::int64_t current = 0;
  for (const HistoryRow& row : rows) {
    const std::int64_t week = WeekOf(row.date);
    if (weeks.empty() || week != current) {
      weeks.push_back(row);
      current = week;
      continue;
    }
    HistoryRow& bar = weeks.back();
    bar.high = std::max(bar.high, row.high);
    bar.low = std::min(bar.low, row.low);
    bar.close = row.close;
    bar.adjClose = row.adjClose;
    bar.volume += row.volume;
  }
  return weeks;
}

}  // namespace tarvex
