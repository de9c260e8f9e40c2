#include "reports/SummaryPage.h"

#include <array>
#include <cstddef>

#include "core/IndicatorTable.h"
#include "core/Trend.h"
#include "signals/TaSummary.h"

namespace tarvex {

namespace {

constexpr std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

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

}  // namespace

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
