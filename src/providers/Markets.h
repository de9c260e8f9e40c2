#pragma once
// The markets the providers serve and how each provider spells a symbol of each market. The
// program writes symbols as the symbol box takes them: the ticker and the market's suffix
// ("600000.SS", "0700.HK", "VOD.L", "AAPL" for the US).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// How a provider spells symbols: one style per provider.
enum class SymbolStyle {
  kYahoo,
  kStooq,
  kAlphaVantage,
  kTiingo,
  kEodhd,
  kTwelveData,
  kPolygon,
  kEastmoney,
  kTencent,
  kSina,
};
inline constexpr std::size_t kSymbolStyleCount = 10;

// A symbol as a provider writes it. `exchange` is set where the provider takes the market as a
// query value of its own instead of a part of the symbol.
struct ProviderSymbol {
  std::string code;
  std::string exchange;
};

// How the ticker part of a market's symbols looks.
enum class TickerForm {
  kLetters,   // letters, digits, "-" and "." of a class of shares
  kChina,     // six digits
  kHongKong,  // digits: four in the symbol ("0700.HK"), five at the Chinese sites (00700)
};

// One market: its suffix and each provider's spelling of it (nullptr where the provider does
// not serve it). What a spelling means depends on the provider: a suffix after the ticker
// (stooq ".us", Alpha Vantage ".LON"), an exchange code after a dot (EODHD "LSE"), a prefix
// (Tencent "sh", East Money's market number "1"), or the exchange query value (Twelve Data).
struct Market {
  const char* suffix;  // "" for the US
  const char* name;
  TickerForm form;
  const char* spelling[kSymbolStyleCount];

  const char* SpellingFor(SymbolStyle style) const {
    return spelling[static_cast<std::size_t>(style)];
  }
};

const std::vector<Market>& Markets();

// The suffix of a symbol's market: ".SS" of "600000.SS", "" of "AAPL" and of "BRK-B".
std::string MarketSuffix(std::string_view symbol);
// The market of a symbol, or nullptr when its suffix names none of the table.
const Market* FindMarket(std::string_view symbol);

// Whether a text is a symbol as the program writes it: 1 to 20 characters, upper-case letters,
// digits and ".-^=", so that it can never steer a request elsewhere.
bool IsPlainSymbol(std::string_view symbol);

// The provider's spelling of a symbol; nullopt when the provider does not serve its market or
// the ticker does not fit the market's form.
std::optional<ProviderSymbol> ToProviderSymbol(SymbolStyle style, std::string_view symbol);
// The symbol of a provider's spelling; nullopt when it names no market of the table.
std::optional<std::string> FromProviderSymbol(SymbolStyle style, const ProviderSymbol& spelled);

}  // namespace tarvex
