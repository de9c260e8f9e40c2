#include "providers/Markets.h"

#include "platform/Text.h"

namespace tarvex {

namespace {

// How a style puts the ticker and the market's spelling together.
enum class Compose {
  kTickerAndSuffix,   // ticker + spelling ("VOD" + ".LON")
  kTickerDotCode,     // ticker + "." + spelling ("VOD" + "." + "LSE")
  kPrefixAndDigits,   // spelling + digits ("sh" + "600000")
  kMarketDotDigits,   // spelling + "." + digits ("1" + "." + "600000")
  kSeparateExchange,  // the ticker; the spelling goes into its own query value
};

struct StyleRule {
  Compose compose;
  bool lowerCase;       // the provider writes the symbol in lower case
  char classSeparator;  // how the provider writes "BRK-B"
};

constexpr StyleRule kRules[kSymbolStyleCount] = {
    {Compose::kTickerAndSuffix, false, '-'},   // yahoo
    {Compose::kTickerAndSuffix, true, '-'},    // stooq
    {Compose::kTickerAndSuffix, false, '-'},   // alphavantage
    {Compose::kTickerAndSuffix, false, '-'},   // tiingo
    {Compose::kTickerDotCode, false, '-'},     // eodhd
    {Compose::kSeparateExchange, false, '-'},  // twelvedata
    {Compose::kTickerAndSuffix, false, '.'},   // polygon
    {Compose::kMarketDotDigits, false, '-'},   // eastmoney
    {Compose::kPrefixAndDigits, false, '-'},   // tencent
    {Compose::kPrefixAndDigits, false, '-'},   // sina
};

const StyleRule& RuleOf(SymbolStyle style) {
  return kRules[static_cast<std::size_t>(style)];
}

bool IsUpperOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether the ticker part fits the market's form.
bool FitsForm(std::string_view ticker, TickerForm form) {
  if (ticker.empty()) return false;
  switch (form) {
    case TickerForm::kChina:
      return ticker.size() == 6 && AllDigits(ticker);
    case TickerForm::kHongKong:
      return ticker.size() <= 5 && AllDigits(ticker);
    case TickerForm::kLetters:
      if (!IsUpperOrDigit(ticker.front())) return false;
      for (char c : ticker)
        if (!IsUpperOrDigit(c) && c != '-') return false;
      return true;
  }
  return false;
}

// The digits of a Hong Kong ticker as a width: 4 in the symbol, 5 at the Chinese sites.
std::string Padded(std::string_view digits, std::size_t width) {
  std::string text(digits);
  while (text.size() > width && text.front() == '0') text.erase(0, 1);
  while (text.size() < width) text.insert(0, "0");
  return text;
}

std::string Replace(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// The ticker as the provider writes it (case, class separator, digit width).
std::string SpellTicker(std::string_view ticker, const Market& market, const StyleRule& rule) {
  if (market.form == TickerForm::kHongKong) {
    const bool chineseSite =
        rule.compose == Compose::kPrefixAndDigits || rule.compose == Compose::kMarketDotDigits;
    return Padded(ticker, chineseSite ? 5 : 4);
  }
  std::string text = Replace(std::string(ticker), '-', rule.classSeparator);
  return rule.lowerCase ? ToLower(text) : text;
}

// The ticker as the program writes it, from the provider's spelling.
std::string ReadTicker(std::string_view ticker, const Market& market, const StyleRule& rule) {
  if (market.form == TickerForm::kHongKong) return Padded(ticker, 4);
  std::string text = ToUpper(std::string(ticker));
  return rule.classSeparator == '-' ? text : Replace(text, rule.classSeparator, '-');
}

// Splits a provider's spelling into the market's spelling and the ticker, by the compose rule.
// False when the spelling does not have the rule's shape.
bool SplitSpelled(const StyleRule& rule, const ProviderSymbol& spelled,
                  std::string_view marketSpelling, std::string& ticker) {
  const std::string_view code = spelled.code;
  switch (rule.compose) {
    case Compose::kTickerAndSuffix: {
      if (marketSpelling.empty()) {
        ticker = std::string(code);
        return true;
      }
      if (code.size() <= marketSpelling.size() ||
          !EqualsIgnoringCase(code.substr(code.size() - marketSpelling.size()), marketSpelling))
        return false;
      ticker = std::string(code.substr(0, code.size() - marketSpelling.size()));
      return true;
    }
    case Compose::kTickerDotCode: {
      const std::size_t dot = code.rfind('.');
      if (dot == std::string_view::npos ||
          !EqualsIgnoringCase(code.substr(dot + 1), marketSpelling))
        return false;
      ticker = std::string(code.substr(0, dot));
      return true;
    }
    case Compose::kPrefixAndDigits:
    case Compose::kMarketDotDigits: {
      const std::string prefix =
          std::string(marketSpelling) + (rule.compose == Compose::kMarketDotDigits ? "." : "");
      if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return false;
      ticker = std::string(code.substr(prefix.size()));
      return true;
    }
    case Compose::kSeparateExchange:
      if (!EqualsIgnoringCase(spelled.exchange, marketSpelling)) return false;
      ticker = std::string(code);
      return true;
  }
  return false;
}

}  // namespace

const std::vector<Market>& Markets() {
  // Spellings by provider, in the order of SymbolStyle: yahoo, stooq, alphavantage, tiingo,
  // eodhd, twelvedata, polygon, eastmoney, tencent, sina.
  static const std::vector<Market> kMarkets = {
      {"",
       "United States",
       TickerForm::kLetters,
       {"", ".us", "", "", "US", "", "", nullptr, nullptr, nullptr}},
      {".SS",
       "Shanghai",
       TickerForm::kChina,
       {".SS", nullptr, ".SHH", nullptr, "SHG", "SSE", nullptr, "1", "sh", "sh"}},
      {".SZ",
       "Shenzhen",
       TickerForm::kChina,
       {".SZ", nullptr, ".SHZ", nullptr, "SHE", "SZSE", nullptr, "0", "sz", "sz"}},
      {".HK",
       "Hong Kong",
       TickerForm::kHongKong,
       {".HK", ".hk", nullptr, nullptr, "HK", "HKEX", nullptr, "116", "hk", "rt_hk"}},
      {".L",
       "London",
       TickerForm::kLetters,
       {".L", ".uk", ".LON", nullptr, "LSE", "LSE", nullptr, nullptr, nullptr, nullptr}},
      {".DE",
       "Germany (Xetra)",
       TickerForm::kLetters,
       {".DE", ".de", ".DEX", nullptr, "XETRA", "XETR", nullptr, nullptr, nullptr, nullptr}},
      {".T",
       "Tokyo",
       TickerForm::kLetters,
       {".T", ".jp", nullptr, nullptr, "TSE", "JPX", nullptr, nullptr, nullptr, nullptr}},
      {".AX",
       "Australia",
       TickerForm::kLetters,
       {".AX", nullptr, nullptr, nullptr, "AU", "ASX", nullptr, nullptr, nullptr, nullptr}},
      {".TO",
       "Toronto",
       TickerForm::kLetters,
       {".TO", nullptr, ".TRT", nullptr, "TO", "TSX", nullptr, nullptr, nullptr, nullptr}},
      {".PA",
       "Paris",
       TickerForm::kLetters,
       {".PA", nullptr, ".PAR", nullptr, "PA", "Euronext", nullptr, nullptr, nullptr, nullptr}},
  };
  return kMarkets;
}

std::string MarketSuffix(std::string_view symbol) {
  const std::size_t dot = symbol.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(symbol.substr(dot));
}

const Market* FindMarket(std::string_view symbol) {
  const std::string suffix = MarketSuffix(symbol);
  for (const Market& market : Markets())
    if (suffix == market.suffix) return &market;
  return nullptr;
}

bool IsPlainSymbol(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 20) return false;
  for (char c : symbol)
    if (!IsUpperOrDigit(c) && c != '.' && c != '-' && c != '^' && c != '=') return false;
  return true;
}

std::optional<ProviderSymbol> ToProviderSymbol(SymbolStyle style, std::string_view symbol) {
  if (!IsPlainSymbol(symbol)) return std::nullopt;
  // Yahoo writes symbols as the program does and serves every market, indices ("^GSPC") and
  // currency pairs included.
  if (style == SymbolStyle::kYahoo) return ProviderSymbol{std::string(symbol), {}};
  const Market* market = FindMarket(symbol);
  if (!market) return std::nullopt;
  const char* spelling = market->SpellingFor(style);
  if (!spelling) return std::nullopt;
  const StyleRule& rule = RuleOf(style);
  const std::size_t suffixLength = std::string_view(market->suffix).size();
  const std::string_view ticker = symbol.substr(0, symbol.size() - suffixLength);
  if (!FitsForm(ticker, market->form)) return std::nullopt;
  const std::string spelled = SpellTicker(ticker, *market, rule);
  switch (rule.compose) {
    case Compose::kTickerAndSuffix:
      return ProviderSymbol{spelled + spelling, {}};
    case Compose::kTickerDotCode:
      return ProviderSymbol{spelled + "." + spelling, {}};
    case Compose::kPrefixAndDigits:
      return ProviderSymbol{spelling + spelled, {}};
    case Compose::kMarketDotDigits:
      return ProviderSymbol{std::string(spelling) + "." + spelled, {}};
    case Compose::kSeparateExchange:
      return ProviderSymbol{spelled, spelling};
  }
  return std::nullopt;
}

std::optional<std::string> FromProviderSymbol(SymbolStyle style, const ProviderSymbol& spelled) {
  if (style == SymbolStyle::kYahoo) {
    if (IsPlainSymbol(spelled.code)) return spelled.code;
    return std::nullopt;
  }
  const StyleRule& rule = RuleOf(style);
  // The market whose spelling matches; the longest spelling first, so that "rt_hk" is not read
  // as another market's shorter prefix and ".us" wins over no suffix at all.
  const Market* best = nullptr;
  std::string bestTicker;
  std::size_t bestLength = 0;
  for (const Market& market : Markets()) {
    const char* spelling = market.SpellingFor(style);
    if (!spelling) continue;
    std::string ticker;
    if (!SplitSpelled(rule, spelled, spelling, ticker)) continue;
    const std::string written = ReadTicker(ticker, market, rule);
    if (!FitsForm(written, market.form)) continue;
    const std::size_t length = std::string_view(spelling).size();
    if (!best || length > bestLength) {
      best = &market;
      bestTicker = written;
      bestLength = length;
    }
  }
  if (!best) return std::nullopt;
  std::string symbol = bestTicker + best->suffix;
  if (!IsPlainSymbol(symbol)) return std::nullopt;
  return symbol;
}

}  // namespace tarvex
