#include "signals/TaSummary.h"

#include <algorithm>
#include <cstring>

#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "core/Trend.h"
#include "document/CZorvanDoc.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::size_t At(int cell) {
  return static_cast<std::size_t>(cell);
}

// Main columns of a row.
enum Column {
  kSymbolColumn = 1,
  kQuoteColumn = 2,
  kDateColumn = 3,
  kAdvanceColumn = 4,
  kDeclineColumn = 5,
  kBuyColumn = 6,
  kSellColumn = 7,
  kBullishColumn = 8,
  kBearishColumn = 10,
  // Columns 11 to 24, 26 and 27 hold the indicators' cells (the table's summary columns).
  kCandleColumn = 25,
};

// The level marks of the newest bar stand in pairs of extra cells of the sell-marker grid:
// the upper mark, then the lower one.
struct LevelMarkCells {
  IndicatorId id;
  int upper;
};
constexpr LevelMarkCells kLevelMarkCells[] = {
    {IndicatorId::Rsi, 1}, {IndicatorId::Cci, 3}, {IndicatorId::Wms, 5}, {IndicatorId::Mfi, 7}};

// The extra cell of an indicator's upper level mark; 0 when it has none.
int UpperMarkCell(IndicatorId id) {
  for (const LevelMarkCells& marks : kLevelMarkCells)
    if (marks.id == id) return marks.upper;
  return 0;
}

// Extra cells: 0 to 16 the back-test gains, 17 the parameter-set label.
constexpr int kGainCells = 17;
constexpr int kLabelCell = 17;

std::string BuyMarker(int count) {
  return Format("%3u", static_cast<unsigned>(count)) + ".";
}

std::string SellMarker(int count) {
  return "." + Format("%3u", static_cast<unsigned>(count));
}

// ---- page text ----

std::string PageHead(const std::string& title) {
  return "<html> <head> <title>" + title + "</title></head><body><font color=\"#0000FF\">" + title +
         "</font><div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" "
         "cellspacing=\"0\" width=\"2589\" bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" "
         "bordercolordark=\"#679689\">";
}
constexpr const char* kHeadAttributes = "valign=\"middle\" align=\"center\" bgcolor=\"#C3D6D1\"";
constexpr const char* kBorderAttributes =
    "bordercolorlight=\"#679689\" bordercolordark=\"#679689\"";
constexpr const char* kRowSpan = "rowspan=\"2\"";
constexpr const char* kColSpan = "colspan=\"2\"";
constexpr const char* kTableEnd = "  </table>  </center></div>";
constexpr const char* kClosing = "</body></html>";

// Where a header cell's span attribute goes: none, right after the colour, or last.
enum class Span { None, RowAfterColour, ColAfterColour, ColLast };

void AppendHeadCell(std::string& page, const char* text, Span span) {
  page += "      <td ";
  page += kHeadAttributes;
  if (span == Span::RowAfterColour) page += std::string(" ") + kRowSpan;
  if (span == Span::ColAfterColour) page += std::string(" ") + kColSpan;
  page += " ";
  page += kBorderAttributes;
  if (span == Span::ColLast) page += std::string(" ") + kColSpan;
  page += ">";
  page += text;
  page += "</td>";
}

void AppendFirstTableHeader(std::string& page) {
  page += "    <tr>";
  AppendHeadCell(page, ".", Span::RowAfterColour);
  for (int f = SummaryRow::kSymbol; f <= SummaryRow::kDate; ++f)
    AppendHeadCell(page, SummaryRow::kFigureHeadings[At(f)], Span::RowAfterColour);
  AppendHeadCell(page, "Probability", Span::ColAfterColour);
  AppendHeadCell(page, "Signal Number", Span::ColLast);
  AppendHeadCell(page, "Trend", Span::ColLast);
  AppendHeadCell(page, SummaryRow::kFigureHeadings[SummaryRow::kCandle], Span::RowAfterColour);
  AppendHeadCell(page, ".", Span::RowAfterColour);
  for (IndicatorId id : kSummaryOrder)
    AppendHeadCell(page, RowOf(id).summaryHead, Span::RowAfterColour);
  page += "    </tr>    <tr>";
  for (int f = SummaryRow::kAdvance; f < SummaryRow::kCandle; ++f)
    AppendHeadCell(page, SummaryRow::kFigureHeadings[At(f)], Span::None);
  page += "    </tr>";
}

// One data row: plain rows (odd numbers) and shaded rows (even numbers). The plain rows of the
// later tables start with one more space.
void AppendDataRow(std::string& page, const std::string* cells, std::size_t count, bool shaded,
                   bool laterTable) {
  const char* cellStart = shaded ? "<td bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\">"
                                 : "<td valign=\"middle\" align=\"center\">";
  page += (laterTable && !shaded) ? "    <tr>       " : "    <tr>      ";
  page += cellStart;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      page += "</td>      ";
      page += cellStart;
    }
    page += cells[i];
  }
  page += "</td>    </tr>";
}

const std::string& FallingRed() {
  static const std::string red = std::string("<font color=\"#ff0000\">") + kTrendDown + "</font>";
  return red;
}

// A cell that is the falling word shows it red.
std::string FallingInRed(const std::string& cell) {
  return cell == kTrendDown ? FallingRed() : cell;
}

// The falling word inside an indicator cell shows red; its markers and level marks never hold
// it.
std::string FallingWordsInRed(const std::string& cell) {
  const std::string word = kTrendDown;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = cell.find(word, from)) != std::string::npos; from = at + word.size())
    out.append(cell, from, at - from).append(FallingRed());
  return out.append(cell, from);
}

// Main columns of the figures in the page's order.
constexpr std::array<int, SummaryRow::kFigures> kFigureColumns = {
    kSymbolColumn, kQuoteColumn, kDateColumn,    kAdvanceColumn, kDeclineColumn,
    kBuyColumn,    kSellColumn,  kBullishColumn, kBearishColumn, kCandleColumn};

// The symbol and the date come from lists, files and answers: they show only as text.
SummaryRow ShownAsText(SummaryRow row) {
  for (SummaryRow::Figure figure : {SummaryRow::kSymbol, SummaryRow::kDate}) {
    std::string text;
    AppendHtmlEscaped(text, row.figures[figure]);
    row.figures[figure] = std::move(text);
  }
  return row;
}

}  // namespace

const std::array<const char*, SummaryRow::kFigures> SummaryRow::kFigureHeadings = {
    "Symbol",  "&nbsp;Quote&nbsp;", "&nbsp;&nbsp;Date&nbsp;&nbsp;",
    "Advance", "Decline",           "Buy",
    "Sell",    "Bullish",           "Bearish",
    "Candle"};

SummaryPage::SummaryPage(const std::string& title) : page_(PageHead(title)) {
  AppendFirstTableHeader(page_);
}

void SummaryPage::AddSummaryRow(const std::string& number, const SummaryRow& row) {
  std::array<std::string, 2 + SummaryRow::kFigures + SummaryRow::kIndicators> cells;
  std::size_t i = 0;
  cells[i++] = number;
  for (const std::string& figure : row.figures) cells[i++] = FallingInRed(figure);
  cells[i - 1] += "&nbsp;";  // after the candle
  cells[i++] = "";
  for (const std::string& indicator : row.indicators) cells[i++] = FallingWordsInRed(indicator);
  AppendDataRow(page_, cells.data(), i, ++rows_ % 2 == 0, false);
}

void SummaryPage::StartTable(const std::string& heading, const char* width,
                             const std::vector<std::string>& headings) {
  page_ += kTableEnd;
  page_ += "<br><font color=\"#0000FF\">" + heading +
           "</font><div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" "
           "cellspacing=\"0\" width=\"" +
           width +
           "\" bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" "
           "bordercolordark=\"#679689\">    <tr>";
  for (const std::string& text : headings) AppendHeadCell(page_, text.c_str(), Span::None);
  page_ += "    </tr>";
  rows_ = 0;
}

void SummaryPage::AddRow(const std::vector<std::string>& cells) {
  std::vector<std::string> shown;
  shown.reserve(cells.size());
  for (const std::string& cell : cells) shown.push_back(FallingInRed(cell));
  AppendDataRow(page_, shown.data(), shown.size(), ++rows_ % 2 == 0, true);
}

std::string SummaryPage::Finish() {
  page_ += kTableEnd;
  page_ += kClosing;
  return std::move(page_);
}

void TASummaryPane::Prepare() {
  for (int r = 0; r < kKeys; ++r) ClearRow(r);
}

void TASummaryPane::ClearRow(int r) {
  if (r < 0 || r >= kKeys) return;
  for (auto* grid : {&summary, &buyMarks, &sellMarks})
    for (int c = 0; c < kColumns; ++c) {
      (*grid)[At(Main(r, c))].clear();
      (*grid)[At(Extra(r, c))].clear();
    }
  sortKeys[At(r)].clear();
  rowIndex[At(r)] = kNoRow;
}

void TASummaryPane::CollectRow(const CZorvanDoc& doc, int r) {
  if (r < 0 || r >= kSlots) return;
  if (doc.eodReader.m_historyLoaded != 1) return;
  const AnalysisPane& q = doc.quotes;
  const auto& os = doc.indicators.oscillators;
  const auto& fl = doc.indicators.flow;
  const auto& co = doc.indicators.composites;
  summary[At(Main(r, kSymbolColumn))] = doc.m_entryLabel;

  if (q.adjClose[0] > 0) {
    auto set = [&](int column, std::string text) {
      summary[At(Main(r, column))] = std::move(text);
    };
    set(kQuoteColumn, Format("%6.6g", q.adjClose[0]));
    set(kDateColumn, Format("%12s", q.dates[0].c_str()));
    set(kAdvanceColumn, co.bullPctText);
    set(kDeclineColumn, co.bearPctText);
    set(kBuyColumn, Format("%3u", static_cast<unsigned>(co.buyTodayTotal)));
    set(kSellColumn, Format("%3u", static_cast<unsigned>(co.sellTodayTotal)));
    set(kBullishColumn, co.upCountText);
    set(kBearishColumn, co.downCountText);
    set(kCandleColumn, doc.candles.patternTrend[0] ? doc.candles.patternTrend[0] : "");

    for (IndicatorId id : kSummaryOrder) {
      const IndicatorRow& row = RowOf(id);
      const IndicatorSteps& steps = StepsOf(id);
      const SignalList& list = steps.signals(doc.indicators);
      const char* trend = steps.trend(doc.indicators);
      set(row.summaryColumn, trend ? trend : kTrendNone);
      buyMarks[At(Main(r, row.summaryColumn))] = BuyMarker(list.buyTodayCount);
      sellMarks[At(Main(r, row.summaryColumn))] = SellMarker(list.sellTodayCount);
    }

    // Level marks of the newest bar: top/bottom of RSI and MFI, overbought/oversold of CCI and
    // WMS (the WMS levels are the current ParameterSet's).
    auto mark = [&](IndicatorId id, double value, double upper, double lower, const char* over,
                    const char* under) {
      const int cell = UpperMarkCell(id);
      if (value >= upper)
        sellMarks[At(Extra(r, cell))] = over;
      else if (value <= lower)
        sellMarks[At(Extra(r, cell + 1))] = under;
    };
    mark(IndicatorId::Rsi, os.rsi[0], kRsiTopLevel, kRsiBottomLevel, "t.", ".b");
    mark(IndicatorId::Cci, fl.cci[0], kCciOverboughtLevel, kCciOversoldLevel, "ob.", ".os");
    mark(IndicatorId::Wms, os.wms[0], IntParam(q, Param::WmsUpper), IntParam(q, Param::WmsLower),
         "ob.", ".os");
    mark(IndicatorId::Mfi, fl.mfi[0], kMfiTopLevel, kMfiBottomLevel, "t.", ".b");
  }

  // Numbers lose their padding; a marker keeps only its point and a non-zero count.
  for (int c = 0; c < kSlots; ++c) {
    summary[At(Main(r, c))] = RemoveChar(summary[At(Main(r, c))], ' ');
    for (auto* grid : {&buyMarks, &sellMarks}) {
      std::string& cell = (*grid)[At(Main(r, c))];
      cell = RemoveChar(RemoveChar(cell, ' '), '0');
    }
  }

  for (int k = 0; k < kGainCells; ++k) summary[At(Extra(r, k))] = doc.m_btSummary[At(k)][1];
  summary[At(Extra(r, kLabelCell))] = doc.m_multiAioMode == 1 ? "AIO" : doc.m_paramSetName;
  rowIndex[At(r)] = r;
  sortKeys[At(r)] = summary[At(Main(r, kAdvanceColumn))];
}

void TASummaryPane::Sort() {
  ExchangeSortHighestFirst(sortKeys, rowIndex, kSlots);
}

int TASummaryPane::RowCount(const CZorvanDoc& doc) const {
  if (doc.m_multiAioMode == 1) return kQuoteCounts;
  int n = 0;
  for (int i = 0; i < kSlots; ++i)
    if (sortKeys[At(i)] > "0") ++n;
  return n;
}

SummaryRow TASummaryPane::Row(int r) const {
  SummaryRow row;
  if (r < 0 || r >= kKeys) return row;
  for (int f = 0; f < SummaryRow::kFigures; ++f)
    row.figures[At(f)] = summary[At(Main(r, kFigureColumns[At(f)]))];
  for (std::size_t k = 0; k < kSummaryOrder.size(); ++k) {
    const IndicatorId id = kSummaryOrder[k];
    const int cell = Main(r, RowOf(id).summaryColumn);
    std::string& shown = row.indicators[k];
    shown = buyMarks[At(cell)] + summary[At(cell)] + sellMarks[At(cell)];
    // RSI, CCI, WMS and MFI are framed by their level marks.
    if (const int upper = UpperMarkCell(id); upper != 0)
      shown = sellMarks[At(Extra(r, upper))] + shown + sellMarks[At(Extra(r, upper + 1))];
    row.gains[k] = summary[At(Extra(r, SummaryRowOf(id)))];
  }
  row.parameters = summary[At(Extra(r, kLabelCell))];
  return row;
}

std::string TASummaryPane::PageText(const CZorvanDoc& doc) const {
  const bool multiLength = doc.m_multiAioMode == 1;
  const int n = std::min(RowCount(doc), kSlots);
  // Row `m` (from 1) shows the grid row its position holds after the sort; its number is m, or
  // the bar count of its run on a multi-length page.
  auto number = [&](int m) {
    return Format("%2u", static_cast<unsigned>(multiLength ? quoteCounts[At(m - 1)] : m));
  };
  std::vector<SummaryRow> rows;
  for (int m = 1; m <= n; ++m) rows.push_back(ShownAsText(Row(rowIndex[At(m - 1)])));

  SummaryPage page("TA Summary");
  for (int m = 1; m <= n; ++m) page.AddSummaryRow(number(m), rows[At(m - 1)]);

  std::string quotesText;
  if (multiLength) {
    for (int count : quoteCounts)
      quotesText += Format("%2u", static_cast<unsigned>(count)) + "&nbsp;,";
  } else {
    quotesText = doc.btHeader.quotes;
  }
  page.StartTable(BackTestHeading(quotesText, doc.btHeader.price, doc.btHeader.side), "1400",
                  WithIndicatorHeadings({".", "Symbol", "Parameters"}));
  for (int m = 1; m <= n; ++m) {
    const SummaryRow& row = rows[At(m - 1)];
    std::vector<std::string> cells = {number(m), row.figures[SummaryRow::kSymbol], row.parameters};
    cells.insert(cells.end(), row.gains.begin(), row.gains.end());
    page.AddRow(cells);
  }
  return page.Finish();
}

std::string TASummaryPane::WritePage(const CZorvanDoc& doc, const std::string& fileName) const {
  const std::string path = ResolveDataPath(doc.dataFolder(), fileName);
  if (!WriteFileAtomic(path, Utf8ToGbk(PageText(doc)))) return {};
  return path;
}

std::vector<std::string> WithIndicatorHeadings(std::vector<std::string> headings) {
  for (IndicatorId id : kSummaryOrder) headings.push_back(RowOf(id).summaryHead);
  return headings;
}

std::string BackTestHeading(const std::string& quotes, const std::string& price,
                            const std::string& side) {
  return "Back-testing: Total Gain % (Number of Quotes:&nbsp; " + quotes +
         ";&nbsp; Buy/Sell Price:&nbsp; " + price + ";&nbsp; " + side + ")";
}

}  // namespace tarvex
