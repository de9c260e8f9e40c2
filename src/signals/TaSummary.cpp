#include "signals/TaSummary.h"

#include <algorithm>
#include <cstring>

#include "core/CZorvanDoc.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "core/Trend.h"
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

constexpr const char* kPageHead =
    "<html> <head> <title>TA Summary</title></head><body><font color=\"#0000FF\">TA "
    "Summary</font><div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" "
    "cellspacing=\"0\" width=\"2589\" bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" "
    "bordercolordark=\"#679689\">";
constexpr const char* kHeadAttributes = "valign=\"middle\" align=\"center\" bgcolor=\"#C3D6D1\"";
constexpr const char* kBorderAttributes =
    "bordercolorlight=\"#679689\" bordercolordark=\"#679689\"";
constexpr const char* kRowSpan = "rowspan=\"2\"";
constexpr const char* kColSpan = "colspan=\"2\"";
constexpr const char* kSecondTableStart =
    "<div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
    "width=\"1400\" "
    "bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" bordercolordark=\"#679689\">";
constexpr const char* kClosing = "  </table>  </center></div></body></html>";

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
  for (const char* text : {".", "Symbol", "&nbsp;Quote&nbsp;", "&nbsp;&nbsp;Date&nbsp;&nbsp;"})
    AppendHeadCell(page, text, Span::RowAfterColour);
  AppendHeadCell(page, "Probability", Span::ColAfterColour);
  AppendHeadCell(page, "Signal Number", Span::ColLast);
  AppendHeadCell(page, "Trend", Span::ColLast);
  AppendHeadCell(page, "Candle", Span::RowAfterColour);
  AppendHeadCell(page, ".", Span::RowAfterColour);
  for (IndicatorId id : kSummaryOrder)
    AppendHeadCell(page, RowOf(id).summaryHead, Span::RowAfterColour);
  page += "    </tr>    <tr>";
  for (const char* text : {"Advance", "Decline", "Buy", "Sell", "Bullish", "Bearish"})
    AppendHeadCell(page, text, Span::None);
  page += "    </tr>";
}

void AppendSecondTableHeader(std::string& page) {
  page += "    <tr>";
  for (const char* text : {".", "Symbol", "Parameters"}) AppendHeadCell(page, text, Span::None);
  for (IndicatorId id : kSummaryOrder) AppendHeadCell(page, RowOf(id).summaryHead, Span::None);
  page += "    </tr>";
}

// One data row: plain rows (odd numbers) and shaded rows (even numbers). The plain rows of the
// second table start with one more space.
void AppendDataRow(std::string& page, const std::string* cells, std::size_t count, bool shaded,
                   bool secondTable) {
  const char* cellStart = shaded ? "<td bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\">"
                                 : "<td valign=\"middle\" align=\"center\">";
  page += (secondTable && !shaded) ? "    <tr>       " : "    <tr>      ";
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

}  // namespace

void TASummaryPane::Prepare() {
  for (auto* grid : {&summary, &buyMarks, &sellMarks})
    for (auto& cell : *grid) cell.clear();
  for (auto& key : sortKeys) key.clear();
  rowIndex.fill(kNoRow);
}

void TASummaryPane::CollectRow(const CZorvanDoc& doc, int r) {
  if (r < 0 || r >= kSlots) return;
  if (doc.eodReader.m_historyLoaded != 1) return;
  const AnalysisPane& q = doc.quotes;
  const auto& os = doc.oscillators;
  const auto& fl = doc.flow;
  const auto& co = doc.composites;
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
      const SignalList& list = row.signals(doc);
      const char* trend = row.trend(doc);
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
  for (int i = 0; i < kSlots; ++i)
    for (int j = i + 1; j < kSlots; ++j)
      if (sortKeys[At(i)] < sortKeys[At(j)]) {
        std::swap(sortKeys[At(i)], sortKeys[At(j)]);
        std::swap(rowIndex[At(i)], rowIndex[At(j)]);
      }
}

int TASummaryPane::RowCount(const CZorvanDoc& doc) const {
  if (doc.m_multiAioMode == 1) return kQuoteCounts;
  int n = 0;
  for (int i = 0; i < kSlots; ++i)
    if (sortKeys[At(i)] > "0") ++n;
  return n;
}

void TASummaryPane::MarkFallingWords() {
  const std::string red = std::string("<font color=\"#ff0000\">") + kTrendDown + "</font>";
  for (auto& cell : summary)
    if (cell == kTrendDown) cell = red;
}

std::string TASummaryPane::PageText(const CZorvanDoc& doc) const {
  const bool multiLength = doc.m_multiAioMode == 1;
  const int n = std::min(RowCount(doc), kSlots);
  static const std::string kNone;
  // Row `m` (from 1) shows the grid row its position holds after the sort.
  auto rowOf = [&](int m) { return rowIndex[At(m - 1)]; };
  auto cell = [&](const std::array<std::string, kCells>& grid, int row,
                  int index) -> const std::string& {
    return (row >= 0 && row < kKeys) ? grid[At(index)] : kNone;
  };
  // The symbol and the date come from lists, files and answers: they show only as text.
  auto shownAsText = [&](int row, int index) {
    std::string text;
    AppendHtmlEscaped(text, cell(summary, row, index));
    return text;
  };
  auto number = [&](int m) {
    return Format("%2u", static_cast<unsigned>(multiLength ? quoteCounts[At(m - 1)] : m));
  };

  std::string page = kPageHead;
  AppendFirstTableHeader(page);
  std::array<std::string, 28> cells;
  for (int m = 1; m <= n; ++m) {
    const int r = rowOf(m);
    auto main = [&](int c) { return cell(summary, r, Main(r, c)); };
    auto indicatorCell = [&](IndicatorId id) {
      const int c = RowOf(id).summaryColumn;
      const std::string marked =
          cell(buyMarks, r, Main(r, c)) + main(c) + cell(sellMarks, r, Main(r, c));
      const int upper = UpperMarkCell(id);
      if (upper == 0) return marked;
      return cell(sellMarks, r, Extra(r, upper)) + marked + cell(sellMarks, r, Extra(r, upper + 1));
    };
    std::size_t i = 0;
    cells[i++] = number(m);
    for (int c : {kSymbolColumn, kQuoteColumn, kDateColumn, kAdvanceColumn, kDeclineColumn,
                  kBuyColumn, kSellColumn, kBullishColumn, kBearishColumn})
      cells[i++] = c == kSymbolColumn || c == kDateColumn ? shownAsText(r, Main(r, c)) : main(c);
    cells[i++] = main(kCandleColumn) + "&nbsp;";
    cells[i++] = "";
    for (IndicatorId id : kSummaryOrder) cells[i++] = indicatorCell(id);
    AppendDataRow(page, cells.data(), i, m % 2 == 0, false);
  }

  std::string quotesText;
  if (multiLength) {
    for (int count : quoteCounts)
      quotesText += Format("%2u", static_cast<unsigned>(count)) + "&nbsp;,";
  } else {
    quotesText = doc.m_btHeaderQuotes;
  }
  page +=
      "  </table>  </center></div><br><font color=\"#0000FF\">Back-testing: Total Gain % "
      "(Number of Quotes:&nbsp; " +
      quotesText + ";&nbsp; Buy/Sell Price:&nbsp; " + doc.m_btHeaderPrice + ";&nbsp; " +
      doc.m_btHeaderSide + ")</font>" + kSecondTableStart;
  AppendSecondTableHeader(page);
  for (int m = 1; m <= n; ++m) {
    const int r = rowOf(m);
    std::size_t i = 0;
    cells[i++] = number(m);
    cells[i++] = shownAsText(r, Main(r, kSymbolColumn));
    cells[i++] = cell(summary, r, Extra(r, kLabelCell));
    for (int k = 0; k < kGainCells; ++k)
      if (k != kEquiVolumeRow) cells[i++] = cell(summary, r, Extra(r, k));  // not back-tested
    AppendDataRow(page, cells.data(), i, m % 2 == 0, true);
  }
  page += kClosing;
  return page;
}

std::string TASummaryPane::WritePage(const CZorvanDoc& doc, const std::string& fileName) {
  MarkFallingWords();
  const std::string path = ResolveDataPath(doc.dataFolder(), fileName);
  if (!WriteFileAtomic(path, Utf8ToGbk(PageText(doc)))) return {};
  return path;
}

}  // namespace tarvex
