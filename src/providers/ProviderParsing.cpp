#include "providers/ProviderParsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/ProviderDates.h"

namespace tarvex::providers {

namespace {

// How many dates a note names before it stops.
constexpr std::size_t kNamedDates = 3;

std::string DatesList(const std::vector<int>& dates) {
  std::string text;
  for (std::size_t i = 0; i < dates.size() && i < kNamedDates; ++i) {
    if (!dates[i]) continue;
    text += text.empty() ? " (" : ", ";
    text += IsoDay(dates[i]);
  }
  if (!text.empty()) text += dates.size() > kNamedDates ? ", ...)" : ")";
  return text;
}

std::string RowCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows");
}

// Drops events outside the asked dates and those that say nothing or nonsense.
std::vector<HistoryEvent> CheckedEvents(std::vector<HistoryEvent> events, const HistoryAsk& ask,
                                        std::vector<std::string>& notes) {
  std::vector<HistoryEvent> kept;
  std::size_t dropped = 0;
  for (const HistoryEvent& event : events) {
    if (ask.from && event.date < ask.from) continue;
    if (ask.to && event.date > ask.to) continue;
    const bool sound = IsRealDay(event.date) &&
                       (event.kind == HistoryEventKind::kSplit
                            ? std::isfinite(event.newShares) && std::isfinite(event.oldShares) &&
                                  event.newShares > 0 && event.oldShares > 0
                            : std::isfinite(event.dividend) && event.dividend > 0);
    if (sound)
      kept.push_back(event);
    else
      ++dropped;
  }
  if (dropped)
    notes.push_back(std::to_string(dropped) + " split or dividend entries without a sound value " +
                    "or date left out");
  std::stable_sort(kept.begin(), kept.end(),
                   [](const HistoryEvent& a, const HistoryEvent& b) { return a.date < b.date; });
  return kept;
}

}  // namespace

const char* WhyNotABar(const HistoryRow& row) {
  if (!IsRealDay(row.date)) return RowFaultText(RowFault::kNoSuchDay);
  RowFault fault;
  return CheckBar(row, fault) ? nullptr : RowFaultText(fault);
}

ProviderFailure Fail(FailureKind kind, std::string_view detail) {
  ProviderFailure failure;
  failure.kind = kind;
  failure.detail = CleanText(detail);
  return failure;
}

std::optional<ProviderFailure> FailureFromStatus(const ProviderReply& reply, bool keyed) {
  if (reply.status >= 200 && reply.status < 300) return std::nullopt;
  ProviderFailure failure;
  if ((reply.status == 401 || reply.status == 403) && keyed)
    failure = Fail(FailureKind::kKeyRefused);
  else if (reply.status == 401 || reply.status == 403)
    failure = Fail(FailureKind::kProviderError, "the request was refused");
  else if (reply.status == 404)
    failure = Fail(FailureKind::kNoData);
  else if (reply.status == 429)
    failure = Fail(FailureKind::kRateLimited, "too many requests");
  else
    failure = Fail(FailureKind::kProviderError,
                   "the service answered with status " + std::to_string(reply.status));
  failure.status = static_cast<int>(reply.status);
  return failure;
}

std::optional<double> ReadNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string CleanText(std::string_view text, std::size_t maxLength) {
  std::string out;
  for (unsigned char c : text) {
    const bool blank = c < 0x20 || c == 0x7f;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : static_cast<char>(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.size() > maxLength) {
    std::size_t cut = maxLength;
    // Never end inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "...";
  }
  return out;
}

bool Mentions(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    if (EqualsIgnoringCase(text.substr(i, word.size()), word)) return true;
  return false;
}

void HistoryCollector::AddPrices(int date, const PriceFields& prices) {
  if (!prices.open || !prices.high || !prices.low || !prices.close) {
    AddNull(date);
    return;
  }
  HistoryRow row;
  row.date = date;
  row.open = *prices.open;
  row.high = *prices.high;
  row.low = *prices.low;
  row.close = *prices.close;
  row.adjClose = prices.adjClose.value_or(*prices.close);
  row.volume = prices.volume.value_or(0);
  rows_.push_back(row);
}

void HistoryCollector::AddNull(int date) {
  nullDates_.push_back(date);
}

void HistoryCollector::AddUnreadable(std::string_view why) {
  unreadable_.push_back(CleanText(why, 60));
}

HistoryOutcome HistoryCollector::Finish(const HistoryAsk& ask, bool hasAdjClose, PriceBasis basis) {
  HistoryOutcome outcome;
  ProviderHistory& history = outcome.value;
  history.bars.symbol = ask.symbol;
  history.hasAdjClose = hasAdjClose;
  history.basis = basis;
  history.notes = std::move(notes_);

  auto asked = [&ask](int date) {
    return (!ask.from || date >= ask.from) && (!ask.to || date <= ask.to);
  };
  // The faults of the rows that are no bar, with their dates.
  std::map<RowFault, std::vector<int>> refused;
  for (int date : nullDates_)
    if (!IsRealDay(date) || asked(date)) refused[RowFault::kNoPrice].push_back(date);
  HistoryRows& bars = history.bars;
  for (HistoryRow row : rows_) {
    if (!hasAdjClose) row.adjClose = row.close;
    // Rows the provider adds around the asked dates were not asked for.
    if (IsRealDay(row.date) && !asked(row.date)) continue;
    RowFault fault = RowFault::kNoSuchDay;
    if (!IsRealDay(row.date) || !CheckBar(row, fault)) {
      refused[fault].push_back(row.date);
      continue;
    }
    bars.rows.push_back(row);
  }
  for (std::size_t k = 0; k < unreadable_.size(); ++k)
    bars.skippedRows.Add(RowFault::kUnreadable, k + 1);
  if (!unreadable_.empty())
    history.notes.push_back(RowCount(unreadable_.size()) + " skipped: " +
                            RowFaultText(RowFault::kUnreadable) + " (" + unreadable_.front() + ")");
  for (const auto& [fault, dates] : refused) {
    for (std::size_t k = 0; k < dates.size(); ++k) bars.skippedRows.Add(fault, k + 1);
    history.notes.push_back(RowCount(dates.size()) + " skipped: " + RowFaultText(fault) +
                            DatesList(dates));
  }
  // By date; of a date given twice the later row of the answer is kept.
  PutInDateOrder(bars);
  if (bars.datesTwice)
    history.notes.push_back(std::to_string(bars.datesTwice) +
                            (bars.datesTwice == 1 ? " date" : " dates") +
                            " given twice, the later row kept");
  history.events = CheckedEvents(std::move(events_), ask, history.notes);
  if (history.bars.rows.empty()) {
    outcome.failure =
        Fail(FailureKind::kNoData, history.notes.empty() ? "" : history.notes.front());
    outcome.failure.symbol = ask.symbol;
  }
  return outcome;
}

AskIndex::AskIndex(std::span<const QuoteAsk> asks, bool ignoreCase) : ignoreCase_(ignoreCase) {
  for (const QuoteAsk& ask : asks)
    byCode_.emplace(ignoreCase ? ToUpper(ask.spelled.code) : ask.spelled.code, &ask);
}

const QuoteAsk* AskIndex::Find(std::string_view code) const {
  const auto it = byCode_.find(ignoreCase_ ? ToUpper(std::string(code)) : std::string(code));
  return it == byCode_.end() ? nullptr : it->second;
}

QuotesOutcome CollectQuotes(std::vector<LiveQuote> found, std::span<const QuoteAsk> asks,
                            std::string_view why) {
  QuotesOutcome outcome;
  std::map<std::string, std::size_t, std::less<>> bySymbol;
  for (std::size_t i = 0; i < found.size(); ++i) bySymbol.emplace(found[i].symbol, i);
  auto keepIfSound = [](std::optional<double>& value) {
    if (value && (!std::isfinite(*value) || *value < 0)) value.reset();
  };
  for (const QuoteAsk& ask : asks) {
    const auto at = bySymbol.find(ask.symbol);
    const LiveQuote* it = at == bySymbol.end() ? nullptr : &found[at->second];
    if (!it || !std::isfinite(it->last) || it->last <= 0) {
      ProviderFailure failure = Fail(FailureKind::kNoData, why);
      failure.symbol = ask.symbol;
      outcome.value.missing.push_back(failure);
      continue;
    }
    LiveQuote quote = *it;
    keepIfSound(quote.open);
    keepIfSound(quote.high);
    keepIfSound(quote.low);
    keepIfSound(quote.volume);
    if (quote.change && !std::isfinite(*quote.change)) quote.change.reset();
    if (quote.date && !IsRealDay(quote.date)) quote.date = 0;
    outcome.value.quotes.push_back(std::move(quote));
  }
  return outcome;
}

QuotesOutcome QuotesFailure(const ProviderFailure& failure, std::span<const QuoteAsk> asks) {
  if (failure.kind == FailureKind::kNoData) return CollectQuotes({}, asks, failure.detail);
  return Failed<QuoteBatch>(failure);
}

std::string QueryValue(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + EncodeQueryValue(value);
}

}  // namespace tarvex::providers
