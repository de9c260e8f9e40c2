#pragma once
// What every answer of a quote provider must give, whatever its bytes: a history whose bars are
// sorted, each date once, with finite prices above 0 and the high not below the low; quotes only
// of the asked symbols, each asked symbol either quoted or named missing; never a crash. The
// first byte of an input chooses the parser, the second the HTTP status, the rest is the body.
#include <cmath>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "providers/Markets.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderTable.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz::providers {

inline constexpr long kStatuses[] = {200, 404, 429, 401, 500, 402};
inline constexpr std::size_t kStatusCount = sizeof kStatuses / sizeof kStatuses[0];

// A stored answer of the tests (tests/data/providers).
inline std::string StoredAnswer(const std::string& name) {
  std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/tests/data/providers/" + name,
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An input: the parser, the status (by its place in kStatuses) and the body.
inline std::string ProviderInput(std::size_t parser, std::size_t status, const std::string& body) {
  return std::string(1, static_cast<char>(parser)) + std::string(1, static_cast<char>(status)) +
         body;
}

inline ProviderReply ReadReply(FuzzInput& input) {
  ProviderReply reply;
  reply.status = kStatuses[input.Choose(kStatusCount)];
  reply.body = input.Rest();
  return reply;
}

inline bool Finite(double value) {
  return std::isfinite(value);
}

inline void CheckBar(const ::tarvex::HistoryRow& row) {
  FUZZ_CHECK(IsRealDay(row.date));
  for (double price : {row.open, row.high, row.low, row.close, row.adjClose})
    FUZZ_CHECK(Finite(price) && price > 0);
  FUZZ_CHECK(row.high >= row.low);
  FUZZ_CHECK(Finite(row.volume) && row.volume >= 0);
}

inline void CheckHistory(const HistoryOutcome& outcome, const HistoryAsk& ask) {
  if (!outcome.ok()) {
    FUZZ_CHECK(outcome.failure.kind != FailureKind::kNone);
    return;
  }
  const std::vector<::tarvex::HistoryRow>& rows = outcome.value.bars.rows;
  FUZZ_CHECK(!rows.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CheckBar(rows[i]);
    FUZZ_CHECK(rows[i].date >= ask.from && rows[i].date <= ask.to);
    if (i > 0) FUZZ_CHECK(rows[i - 1].date < rows[i].date);
  }
  for (std::size_t i = 0; i < outcome.value.events.size(); ++i) {
    const HistoryEvent& event = outcome.value.events[i];
    FUZZ_CHECK(IsRealDay(event.date));
    if (i > 0) FUZZ_CHECK(outcome.value.events[i - 1].date <= event.date);
    if (event.kind == HistoryEventKind::kSplit)
      FUZZ_CHECK(Finite(event.SplitFactor()) && event.newShares > 0 && event.oldShares > 0);
    else
      FUZZ_CHECK(Finite(event.dividend) && event.dividend > 0);
  }
}

inline void CheckQuotes(const QuotesOutcome& outcome, std::span<const QuoteAsk> asks) {
  if (!outcome.ok()) {
    FUZZ_CHECK(outcome.failure.kind != FailureKind::kNone);
    return;
  }
  std::set<std::string> asked, seen;
  for (const QuoteAsk& ask : asks) asked.insert(ask.symbol);
  for (const LiveQuote& quote : outcome.value.quotes) {
    FUZZ_CHECK(asked.count(quote.symbol) == 1 && seen.insert(quote.symbol).second);
    FUZZ_CHECK(Finite(quote.last) && quote.last > 0);
    for (const std::optional<double>& value : {quote.open, quote.high, quote.low, quote.volume})
      FUZZ_CHECK(!value || (Finite(*value) && *value >= 0));
    FUZZ_CHECK(!quote.change || Finite(*quote.change));
    FUZZ_CHECK(quote.date == 0 || IsRealDay(quote.date));
  }
  for (const ProviderFailure& missing : outcome.value.missing)
    FUZZ_CHECK(asked.count(missing.symbol) == 1 && seen.insert(missing.symbol).second);
  FUZZ_CHECK(seen.size() == asked.size());
}

inline HistoryAsk WideAsk(const ProviderRow& row, const char* symbol) {
  HistoryAsk ask;
  ask.symbol = symbol;
  ask.spelled = *ToProviderSymbol(row.style, symbol);
  ask.from = 19000101;
  ask.to = 22001231;
  ask.today = 20230703;
  return ask;
}

inline std::vector<QuoteAsk> Asks(const ProviderRow& row, const std::vector<const char*>& symbols) {
  std::vector<QuoteAsk> asks;
  for (const char* symbol : symbols) asks.push_back({symbol, *ToProviderSymbol(row.style, symbol)});
  return asks;
}

inline const ProviderRow& RowOf(const char* name) {
  return *FindProvider(name);
}

}  // namespace tarvex::fuzz::providers
