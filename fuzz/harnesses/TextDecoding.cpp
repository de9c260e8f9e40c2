// Text decoding and encoding: GBK files and pages, windows-1252 pages, query values and HTML
// text. Decoded text is always valid UTF-8, a text that went through GBK once goes through it
// again unchanged, and what is escaped can only show as text. The second harness puts decoded
// text where users put it (a symbol, a list label) and checks the pages that show it.
#include <string>

#include "chart/CZVView.h"
#include "chart/SvgCanvas.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "optimize/BackTest.h"
#include "optimize/DailyOptimisation.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/TextEncoding.h"
#include "quotes/QuoteFileReader.h"
#include "reports/BestParameters.h"
#include "reports/DailyReport.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

int HexValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A query value decodes back to the text it was made from and holds only unreserved
// characters and escapes.
void CheckQueryValue(const std::string& text) {
  const std::string encoded = EncodeQueryValue(text);
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      FUZZ_CHECK(i + 2 < encoded.size());
      const int high = HexValue(encoded[i + 1]), low = HexValue(encoded[i + 2]);
      FUZZ_CHECK(high >= 0 && low >= 0);
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~');
    decoded += c;
  }
  FUZZ_CHECK(decoded == text);
}

// Escaped text holds no character that could open markup or end an attribute.
void CheckEscaped(const std::string& escaped) {
  FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
  for (std::size_t at = escaped.find('&'); at != std::string::npos; at = escaped.find('&', at + 1))
    FUZZ_CHECK(escaped.compare(at, 4, "&lt;") == 0 || escaped.compare(at, 4, "&gt;") == 0 ||
               escaped.compare(at, 5, "&amp;") == 0 || escaped.compare(at, 6, "&quot;") == 0 ||
               escaped.compare(at, 5, "&#39;") == 0 || escaped.compare(at, 2, "&#") == 0);
}

std::vector<Seed> TextSeeds() {
  return {
      {"ascii", SeedInput(0, {"600519.SS IBM <b>&\"'"})},
      {"gbk", SeedInput(0, {Utf8ToGbk("贵州茅台 银行(000001.SS) 股票代码,持股数")})},
      {"broken-gbk", SeedInput(0, {"\x81\x7a\xff\x80\xa1\x20\xfe"})},
      {"utf8", SeedInput(1, {"贵州茅台 € \xef\xbf\xbd"})},
      {"broken-utf8", SeedInput(1, {"\xe2\x82\xc0\xf0\x9f\x98"})},
      {"markup", SeedInput(1, {"<script>alert(1)</script>&amp;\"x\""})},
  };
}

TARVEX_FUZZ_HARNESS(text_decoding, TextSeeds) {
  FuzzInput input(data, size);
  const bool asGbk = input.Choose(2) == 0;
  const std::string bytes = input.Rest();
  const std::string utf8 = asGbk ? GbkToUtf8(bytes) : bytes;
  if (asGbk) FUZZ_CHECK(IsValidUtf8(utf8));
  const std::string gbk = Utf8ToGbk(utf8);
  if (IsValidUtf8(utf8)) FUZZ_CHECK(Utf8ToGbk(GbkToUtf8(gbk)) == gbk);
  Utf8ToWindows1252(utf8);
  CheckQueryValue(bytes);
  std::string escaped;
  AppendHtmlEscaped(escaped, utf8);
  CheckEscaped(escaped);
  CheckEscaped(XmlEscapeUtf8(utf8));
}

// A page shows a text the user gave only as text: when the text holds markup characters, it
// never appears raw. The text is marked at both ends so that it cannot meet the page's own
// markup by chance.
void CheckShownAsText(const std::string& page, const std::string& marked, const std::string& text) {
  if (text.find_first_of("<>&\"") == std::string::npos) return;
  FUZZ_CHECK(page.find(marked) == std::string::npos);
}

TARVEX_FUZZ_HARNESS(text_in_reports, TextSeeds) {
  FuzzInput input(data, size);
  const bool asGbk = input.Choose(2) == 0;
  const std::string bytes = input.Rest();
  const std::string text = asGbk ? GbkToUtf8(bytes) : bytes;
  const std::string marked = "Zq" + text + "qZ";

  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  doc.m_entryLabel = "EURUSD";
  AnalysisPane& q = doc.quotes;
  const std::string file = CurrencyFileText(CarriedHistory(kSeedHistory), 120);
  std::copy_n(file.data(), std::min(file.size(), q.downloadBuffer.size() - 1),
              q.downloadBuffer.begin());
  ReadQuoteFile(q, doc.m_entryLabel, doc.ui());
  // The text as a typed symbol, a list label and the newest bar's date of a quote file.
  doc.m_symbol = doc.m_entryLabel = marked;
  q.dates[0] = marked;
  if (doc.quotes.barCount <= 2) return;
  AnalyseLoadedSeries(doc);

  CZVView view;
  SvgCanvas svg;
  view.Paint(*TakeChartInput(doc), svg);
  const std::string chart = svg.Document(view.scrollWidth, view.scrollHeight);
  CheckShownAsText(chart, marked, text);
  CheckShownAsText(CandleListPage(doc.m_symbol, doc.quotes, doc.candles), marked, text);
  doc.taSummary.Prepare();
  CollectSummaryRow(doc, 0);
  doc.taSummary.Sort();
  CheckShownAsText(SummaryPageText(doc), marked, text);
  const std::string backTest = RunBackTest(doc, doc.backTest, BackTestMode::Full);
  if (!backTest.empty())
    CheckShownAsText(world.ReadFile("Back-testing.html"), Utf8ToWindows1252(marked), text);
  // The optimisation pages show the symbol of the run and the dates of its days.
  doc.optimiser.results.symbol = marked;
  CheckShownAsText(BestParametersPage(doc.optimiser.results), Utf8ToWindows1252(marked), text);
  auto& daily = doc.optimiser.daily;
  daily.days = 1;
  daily.header[0] = daily.date[0] = marked;
  CheckShownAsText(DailyReportPage(doc.optimiser.daily), Utf8ToWindows1252(marked), text);
}

}  // namespace
}  // namespace tarvex::fuzz
