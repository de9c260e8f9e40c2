#include "quotes/CListQuoteLoader.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "quotes/CQuoteDownloader.h"
#include "quotes/ProviderLoaders.h"
#include "settings/CUrlSettings.h"
#include "settings/QuoteHosts.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// A field of 30 characters or more is not copied.
constexpr std::size_t kMaxFieldLength = 29;
// A quote-page cell of 59 characters or more is not taken.
constexpr std::size_t kMaxCellLength = 58;

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

// "%10.4g" with its blanks removed.
std::string Short(double value) {
  return RemoveChar(Format("%10.4g", value), ' ');
}

void Put(std::string& column, std::string_view field) {
  if (Takeable(field, kMaxFieldLength)) column = std::string(field);
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Where `code` stands as a whole symbol in `text` (not inside a longer one, so "IB" does not
// find "IBM"): the first or the last such place within [from, to), or npos.
std::size_t FindSymbol(std::string_view text, const std::string& code, bool ignoreCase,
                       std::size_t from, std::size_t to, bool last) {
  std::size_t found = std::string_view::npos;
  if (code.empty() || to > text.size()) return found;
  for (std::size_t at = from; at + code.size() <= to; ++at) {
    const std::string_view candidate = text.substr(at, code.size());
    if (!(ignoreCase ? EqualsIgnoringCase(candidate, code) : candidate == code)) continue;
    if (at > 0 && IsWordChar(text[at - 1])) continue;
    const std::size_t end = at + code.size();
    if (end < text.size() && (IsWordChar(text[end]) || text[end] == '.')) continue;
    found = at;
    if (!last) return found;
  }
  return found;
}

// The part of a text from `from` up to `to`.
std::string_view Between(std::string_view text, std::size_t from, std::size_t to) {
  return text.substr(from, to - from);
}

// The percent change against the previous close, or empty when there is no previous close.
std::string PercentChange(double change, double previousClose) {
  if (!(previousClose > 0) || !std::isfinite(change)) return {};
  return Short(change / previousClose * 100.0) + "%";
}

// ---- quote page ----

enum class CellKind { Price, Text, Change, Range };
struct PageLabel {
  const char* label;
  int column;
  CellKind kind;
};
constexpr PageLabel kPageLabels[] = {
    {"Last Trade:<", 5, CellKind::Price},
    {"Index Value:<", 5, CellKind::Price},
    {"Trade Time:<", 4, CellKind::Text},
    {"Change:<", 7, CellKind::Change},
    {"Prev Close:<", 8, CellKind::Price},
    {"Volume:<", 9, CellKind::Text},
    {">Avg Vol", 10, CellKind::Text},
    {"Bid:<", 11, CellKind::Price},
    {"Ask:<", 12, CellKind::Price},
    {"Open:<", 13, CellKind::Price},
    {"Day's Range:<", 14, CellKind::Range},
    {"52wk Range:<", 16, CellKind::Range},
    {"Est:<", 18, CellKind::Price},
    {"EPS", 26, CellKind::Text},
    {"P/E", 27, CellKind::Text},
    {"Market Cap:<", 28, CellKind::Text},
    {"Yield:<", 32, CellKind::Text},
};

// The text of the table cell after a label: markup removed, "&#8364;" read as the euro sign.
// Empty when the label or its cell is missing or the cell is too long.
std::string CellAfter(std::string_view block, const char* label) {
  const std::size_t at = block.find(label);
  if (at == std::string_view::npos) return {};
  const std::size_t td = block.find("<td", at);
  const std::size_t open = td == std::string_view::npos ? td : block.find('>', td);
  const std::size_t end = open == std::string_view::npos ? open : block.find("</td>", open);
  if (end == std::string_view::npos) return {};
  std::string text;
  bool inTag = false;
  for (char c : block.substr(open + 1, end - open - 1)) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  for (std::size_t e; (e = text.find("&#8364;")) != std::string::npos;)
    text.replace(e, 7, "\xE2\x82\xAC");
  text = Trimmed(text);
  return text.size() > kMaxCellLength ? std::string() : text;
}

// A price cell: a plain number is written with "%10.4g"; any other text ("N/A") as it is.
std::string PriceText(const std::string& cell) {
  const std::string text = Trimmed(cell);
  if (text.empty()) return text;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0' && std::isfinite(value) ? Short(value) : text;
}

void FillFromBlock(std::string_view block, ListRow& row) {
  for (const PageLabel& l : kPageLabels) {
    const std::string cell = CellAfter(block, l.label);
    if (cell.empty()) continue;
    switch (l.kind) {
      case CellKind::Price:
        row[l.column] = PriceText(cell);
        break;
      case CellKind::Text:
        row[l.column] = cell;
        break;
      case CellKind::Change: {
        const std::size_t open = cell.find('('), close = cell.find(')', open);
        if (open != std::string::npos && close != std::string::npos)
          row[l.column] = Trimmed(cell.substr(open + 1, close - open - 1));
        break;
      }
      case CellKind::Range: {
        const std::size_t dash = cell.find('-', 1);
        if (dash == std::string::npos) break;
        row[l.column] = PriceText(cell.substr(0, dash));
        row[l.column + 1] = PriceText(cell.substr(dash + 1));
        break;
      }
    }
  }
}

// A list whose live quotes all stayed away says so, and how to reach today's markets: the quote
// service of the hosts file answers only its own symbols.
void SayNothingCameBack(const QuoteRequest& request, const QuoteServices& services,
                        const ListRows& rows, const std::string& where, std::string& note) {
  bool codes = false;
  for (const ListRow& row : rows) {
    if (row[0].empty()) continue;
    if (!row[5].empty()) return;
    codes = true;
  }
  if (!codes || request.batchRun) return;
  note = "No live quotes came back for the list (" + where + "). " + kChooseProvidersHint;
  services.ui.ShowStatus(note);
}

}  // namespace

std::string CListQuoteLoader::CodesText(const ListRows& rows) {
  std::string codes;
  for (const ListRow& row : rows)
    if (!row[0].empty()) codes += "+" + EncodeQueryValue(row[0]);
  return codes;
}

bool CListQuoteLoader::BuildRequest(const QuoteRequest& request, const QuoteServices& services,
                                    const ListRows& rows, std::string& path,
                                    std::string& entryCode) {
  const std::string codes = CodesText(rows);
  entryCode = "YHOO";
  for (const ListRow& row : rows) {
    const std::size_t dot = row[0].find('.', 1);
    if (dot != std::string::npos) {
      entryCode = row[0];
      break;
    }
  }
  const int market = CQuoteDownloader::ClassifyMarket(entryCode);
  if (market != CQuoteDownloader::kShanghaiShenzhen) return false;

  auto host = [&](QuoteHostRole role) {
    return QuoteHostFor(services.dataFolder, request.quoteHostOverride, role);
  };
  const std::string& source = request.liveSource;
  const std::string delayed = "/d/quotes.csv?s=" + codes + "&f=sl1d1t1c1ohgv&e=.csv";
  if (source == "Real-Time ECN") {
    m_host = host(QuoteHostRole::kMainQuote);
    path = "/d/quotes.csv?s=" + codes + "&f=st5l9c6p4b1a3&e=.csv";
  } else if (source == "Data Source 1") {
    m_host = host(QuoteHostRole::kRegionalQuote);
    path = "/q?s=" + codes + "&d=s";
  } else if (source == "Data Source 2") {
    m_host = host(QuoteHostRole::kRegionalQuote);
    path = delayed;
  } else if (source == "Data Source 3") {
    m_host = host(market == 0 ? QuoteHostRole::kUkQuote : QuoteHostRole::kMainQuote);
    path = delayed;
  } else {
    // The specified live-quote URL of the download settings, read once per document.
    services.readUrlsOnce();
    const CUrlSettings& urls = services.urls();
    std::string prefix;
    if (!CQuoteDownloader::SplitUrl(urls.m_liveUrl, m_host, prefix)) return false;
    path = prefix + codes + urls.m_liveSuffix;
  }
  return true;
}

ListQuoteLoad CListQuoteLoader::FetchList(const QuoteRequest& request,
                                          const QuoteServices& services, ListRows& rows) {
  ListQuoteLoad load;
  if (FetchListFromProviders(request, services, rows, load.note)) return load;
  std::string path;
  const bool asked = BuildRequest(request, services, rows, path, load.entryCode.emplace());
  if (!asked) {
    SayNothingCameBack(request, services, rows,
                       "asked nowhere: only lists with symbols ending .SS or .SZ are asked",
                       load.note);
    return load;
  }
  const std::string answer = services.http.Get(HttpRequest{
      m_host, path, CQuoteDownloader::kFormHeader, CQuoteDownloader::kHistoryReadLimit});
  const std::string& source = request.liveSource;
  if (source == "Real-Time ECN")
    ParseEcn(answer, rows);
  else if (source == "Data Source 1")
    ReadQuotePage(answer, rows);
  else
    ParseCsv(answer, rows);
  SayNothingCameBack(request, services, rows, "from " + m_host, load.note);
  return load;
}

void CListQuoteLoader::ParseCsv(std::string_view text, ListRows& rows) {
  // The request holds only the rows with a code, so the k-th answer line belongs to the k-th
  // of them.
  std::size_t pos = 0;
  for (ListRow& row : rows) {
    if (row[0].empty()) continue;
    if (pos >= text.size()) return;  // fewer lines than rows: the rest stay without quotes
    const std::size_t feed = text.find('\n', pos);
    const std::string_view line =
        WithoutLineEnd(text.substr(pos, feed == std::string_view::npos ? feed : feed - pos));
    pos = feed == std::string_view::npos ? text.size() : feed + 1;

    const std::vector<std::string_view> f = SplitFields(line, ',');
    auto field = [&f](std::size_t k) { return k < f.size() ? f[k] : std::string_view(); };
    Put(row[5], field(1));
    Put(row[3], RemoveChar(field(2), '"'));
    Put(row[4], RemoveChar(field(3), '"'));
    Put(row[6], field(4));
    Put(row[13], field(5));
    Put(row[15], field(6));
    Put(row[14], field(7));
    Put(row[9], field(8));
    row[5] = RemoveChar(row[5], ',');
    row[6] = RemoveChar(row[6], ',');
    const double last = ParseReal(row[5]), change = ParseReal(row[6]);
    row[7] = PercentChange(change, last - change);
  }
}

void CListQuoteLoader::ParseEcn(std::string_view text, ListRows& rows) {
  for (ListRow& row : rows) {
    if (row[0].empty()) continue;
    std::size_t at = FindSymbol(text, row[0], false, 0, text.size(), false);
    if (at == std::string_view::npos)
      at = FindSymbol(text, ToUpper(row[0]), false, 0, text.size(), false);
    if (at == std::string_view::npos) continue;
    const std::size_t feed = text.find('\n', at);
    const std::string_view line =
        WithoutLineEnd(text.substr(at, feed == std::string_view::npos ? feed : feed - at));
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    // Fields 1 to 5 end at a comma; field 6 is the rest of the line.
    std::vector<std::string> f(7);
    std::size_t start = comma + 1;
    for (int k = 1; k <= 6 && start <= line.size(); ++k) {
      const std::size_t next = k < 6 ? line.find(',', start) : std::string_view::npos;
      const std::string_view value =
          line.substr(start, next == std::string_view::npos ? next : next - start);
      f[k] = RemoveChar(value, '"');
      if (next == std::string_view::npos) break;
      start = next + 1;
    }
    Put(row[4], f[1]);
    Put(row[5], f[2]);
    Put(row[6], f[3]);
    Put(row[11], f[5]);
    Put(row[12], f[6]);
    const double last = ParseReal(f[2]), change = ParseReal(f[3]);
    if (last > 0) {
      const double previous = last - change;
      row[8] = Short(previous);
      row[7] = PercentChange(change, previous);
    }
  }
}

void CListQuoteLoader::ReadQuotePage(std::string_view text, ListRows& rows) {
  // Each symbol's block starts at its "View:" line; the symbol itself stands in the heading
  // just before it (after the previous block's table). A row takes the block whose heading
  // names its code last, so a heading without quotes (an unknown symbol) never takes the
  // block of the symbol after it.
  std::vector<std::size_t> views;
  for (std::size_t at = text.find("View:"); at != std::string_view::npos;
       at = text.find("View:", at + 5))
    views.push_back(at);
  // Every search below stays between the neighbouring "View:" lines, so a page is read in one
  // pass however many blocks it holds.
  for (std::size_t k = 0; k < views.size(); ++k) {
    std::size_t headStart = 0;
    if (k > 0) {
      const std::size_t table = Between(text, views[k - 1], views[k]).rfind("</table>");
      headStart = table != std::string_view::npos ? views[k - 1] + table : views[k - 1];
    }
    const std::size_t end = k + 1 < views.size() ? views[k + 1] : text.size();
    std::size_t summary = Between(text, views[k], end).find("Summary");
    if (summary == std::string_view::npos) continue;
    summary += views[k];

    std::array<std::size_t, kListSlots> named;
    std::size_t best = std::string_view::npos;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      named[i] = FindSymbol(text, rows[i][0], true, headStart, views[k], true);
      if (named[i] != std::string_view::npos && (best == std::string_view::npos || named[i] > best))
        best = named[i];
    }
    if (best == std::string_view::npos) continue;
    const std::string_view block = text.substr(summary, end - summary);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (named[i] == best) FillFromBlock(block, rows[i]);
  }
}

}  // namespace tarvex
