#pragma once
// The adapters of the providers: per provider, the request builders and parsers of the kinds of
// data it serves. Each adapter lives in its own file (Yahoo.cpp, Stooq.cpp, ...); the table of
// providers (ProviderTable.cpp) names them.
#include "providers/ProviderTable.h"

namespace tarvex::providers {

namespace yahoo {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);  // one symbol per request
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace yahoo

namespace stooq {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace stooq

namespace alphavantage {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
}  // namespace alphavantage

namespace tiingo {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace tiingo

namespace eodhd {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
ProviderRequest MarketDayRequest(const std::string& exchange);
MarketDayOutcome ParseMarketDay(const ProviderReply& reply, const Market& market);
}  // namespace eodhd

namespace twelvedata {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace twelvedata

namespace polygon {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
}  // namespace polygon

namespace eastmoney {
ProviderRequest HistoryRequest(const HistoryAsk& ask);
HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask);
}  // namespace eastmoney

namespace tencent {
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace tencent

namespace sina {
ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks);
QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks);
}  // namespace sina

}  // namespace tarvex::providers
