#include <gtest/gtest.h>

#include "providers/Markets.h"

namespace tarvex {
namespace {

struct Spelling {
  SymbolStyle style;
  const char* symbol;
  const char* code;      // nullptr: the provider does not serve the symbol
  const char* exchange;  // the separate exchange value, where the provider takes one
};

// Each provider's spelling of the markets the program knows, and back.
TEST(Markets, EachProviderSpellsASymbolOnceAndReadsItBack) {
  const Spelling cases[] = {
      {SymbolStyle::kYahoo, "600000.SS", "600000.SS", ""},
      {SymbolStyle::kTencent, "600000.SS", "sh600000", ""},
      {SymbolStyle::kSina, "600000.SS", "sh600000", ""},
      {SymbolStyle::kEastmoney, "600000.SS", "1.600000", ""},
      {SymbolStyle::kEodhd, "600000.SS", "600000.SHG", ""},
      {SymbolStyle::kAlphaVantage, "600000.SS", "600000.SHH", ""},
      {SymbolStyle::kTwelveData, "600000.SS", "600000", "SSE"},
      {SymbolStyle::kStooq, "600000.SS", nullptr, ""},
      {SymbolStyle::kTencent, "000001.SZ", "sz000001", ""},
      {SymbolStyle::kEastmoney, "000001.SZ", "0.000001", ""},
      {SymbolStyle::kEodhd, "000001.SZ", "000001.SHE", ""},
      {SymbolStyle::kStooq, "AAPL", "aapl.us", ""},
      {SymbolStyle::kEodhd, "AAPL", "AAPL.US", ""},
      {SymbolStyle::kTiingo, "AAPL", "AAPL", ""},
      {SymbolStyle::kPolygon, "BRK-B", "BRK.B", ""},
      {SymbolStyle::kStooq, "BRK-B", "brk-b.us", ""},
      {SymbolStyle::kTencent, "AAPL", nullptr, ""},
      {SymbolStyle::kYahoo, "0700.HK", "0700.HK", ""},
      {SymbolStyle::kTencent, "0700.HK", "hk00700", ""},
      {SymbolStyle::kSina, "0700.HK", "rt_hk00700", ""},
      {SymbolStyle::kEastmoney, "0700.HK", "116.00700", ""},
      {SymbolStyle::kEodhd, "0700.HK", "0700.HK", ""},
      {SymbolStyle::kStooq, "0700.HK", "0700.hk", ""},
      {SymbolStyle::kStooq, "VOD.L", "vod.uk", ""},
      {SymbolStyle::kEodhd, "VOD.L", "VOD.LSE", ""},
      {SymbolStyle::kAlphaVantage, "VOD.L", "VOD.LON", ""},
      {SymbolStyle::kTwelveData, "VOD.L", "VOD", "LSE"},
      {SymbolStyle::kTiingo, "VOD.L", nullptr, ""},
      {SymbolStyle::kEodhd, "SAP.DE", "SAP.XETRA", ""},
      {SymbolStyle::kAlphaVantage, "SAP.DE", "SAP.DEX", ""},
      {SymbolStyle::kStooq, "7203.T", "7203.jp", ""},
      {SymbolStyle::kEodhd, "7203.T", "7203.TSE", ""},
      {SymbolStyle::kAlphaVantage, "7203.T", nullptr, ""},
      {SymbolStyle::kEodhd, "BHP.AX", "BHP.AU", ""},
      {SymbolStyle::kYahoo, "^GSPC", "^GSPC", ""},
      {SymbolStyle::kEodhd, "^GSPC", nullptr, ""},
  };
  for (const Spelling& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " style " + std::to_string(static_cast<int>(c.style)));
    const std::optional<ProviderSymbol> spelled = ToProviderSymbol(c.style, c.symbol);
    if (!c.code) {
      EXPECT_FALSE(spelled.has_value());
      continue;
    }
    ASSERT_TRUE(spelled.has_value());
    EXPECT_EQ(spelled->code, c.code);
    EXPECT_EQ(spelled->exchange, c.exchange);
    EXPECT_EQ(FromProviderSymbol(c.style, *spelled).value_or("?"), c.symbol);
  }
}

TEST(Markets, TextsThatAreNoSymbolOfTheirMarketAreNotSpelled) {
  // Lower case, a path, a blank, five digits in Shanghai, a market no table row has.
  for (const char* text :
       {"aapl", "../AAPL", "AA PL", "60000.SS", "AAPL.XX", "", "ABCDEFGHIJKLMNOPQRSTU"})
    for (SymbolStyle style : {SymbolStyle::kTencent, SymbolStyle::kEodhd, SymbolStyle::kStooq})
      EXPECT_FALSE(ToProviderSymbol(style, text).has_value()) << text;
  EXPECT_FALSE(FromProviderSymbol(SymbolStyle::kTencent, {"xx600000", {}}).has_value());
  EXPECT_FALSE(FromProviderSymbol(SymbolStyle::kEodhd, {"AAPL.NOWHERE", {}}).has_value());
}

}  // namespace
}  // namespace tarvex
