#include "reports/CandleList.h"

#include "candles/CandlestickPane.h"
#include "core/AnalysisPane.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr const char* kPageHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\">"
    "<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\"><title>Candle List</title>"
    "<SCRIPT Language=\"Javascript\">  function openwin()  { ";
constexpr const char* kPageBodyStart =
    "}</SCRIPT> </head><body  onload=\"openwin()\" style=\"font-size: .15in\">"
    "<div align=\"center\">  <center> <font color=\"#0000FF\">";
// The caption after the symbol and the table with its header row. The caption is fixed; the
// table's markup carries the layout the page has always had: width 700, border 1, no cell
// padding or spacing, a pale green background with dark green border lines, and a header row
// of five centred white captions on green.
constexpr const char* kTableHead =
    "</font>&nbsp;<font color=\"#008000\"> 的K线图信号</font>"
    "  <table border=\"1\" width=\"700\" cellpadding=\"0\" cellspacing=\"0\" bgcolor=\"#DFFDF8\""
    " bordercolorlight=\"#679689\" bordercolordark=\"#679689\">"
    "    <tr>"
    "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">日期</font></td>"
    "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">模式</font></td>"
    "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">趋势</font></td>"
    "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">方向</font></td>"
    "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">可信度</font></td>"
    "    </tr>";
constexpr const char* kRowStart = "    <tr>      <td>&nbsp;";
constexpr const char* kCellBreak = "</td>      <td>&nbsp;";
constexpr const char* kRowEnd = "</td>    </tr>";
constexpr const char* kPageTail = "  </table>  </center></div></body></html>";

constexpr const char* kCandleListName = "\\CandleList.html";

}  // namespace

std::string CandleListPage(const std::string& symbol, const AnalysisPane& q,
                           const CandlestickPane& candles) {
  std::string page;
  page.reserve(8192);
  page += kPageHead;
  page += kPageBodyStart;
  AppendHtmlEscaped(page, symbol);
  page += kTableHead;
  for (int b = 0; b < CandlestickPane::kListedBars; ++b) {
    page += kRowStart;
    // The dates as they are: the oldest record a file reader stores lies beyond the bar count
    // and is still a bar of the file, and bars the series does not have hold no date.
    AppendHtmlEscaped(page, q.dates[b]);
    page += kCellBreak;
    page += candles.patternName[b];
    page += kCellBreak;
    page += candles.patternTrend[b];
    page += kCellBreak;
    page += candles.patternKind[b];
    page += kCellBreak;
    page += candles.patternReliability[b];
    page += kRowEnd;
  }
  page += kPageTail;
  return page;
}

bool CandleListFile::Write(const DataFolder& folder, const std::string& page, bool deferred) {
  path_ = ResolveDataPath(folder, kCandleListName);
  if (deferred) {
    deferredPage_ = Utf8ToGbk(page);
    pageDeferred_ = true;
    return true;
  }
  // When the page cannot be written it is simply not refreshed; the run goes on without a
  // message, as with every other report written during a run.
  return WriteReportFile(path_, Utf8ToGbk(page));
}

bool CandleListFile::Flush() {
  if (!pageDeferred_) return true;
  pageDeferred_ = false;
  const bool written = WriteFileAtomic(path_, deferredPage_);
  deferredPage_.clear();
  return written;
}

std::string CandleListFile::PathToOpen(const DataFolder& folder) const {
  return path_.empty() ? ResolveDataPath(folder, kCandleListName) : path_;
}

}  // namespace tarvex
