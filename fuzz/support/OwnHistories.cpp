#include "support/OwnHistories.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/TextEncoding.h"
#include "quotes/DateRules.h"

namespace tarvex::fuzz {

namespace {

// "2019-06-28" as the layout writes its dates.
std::string LayoutDate(OwnLayout layout, const std::string& iso) {
  const std::string y = iso.substr(0, 4), m = iso.substr(5, 2), d = iso.substr(8, 2);
  switch (layout) {
    case OwnLayout::kSemicolon:
      return d + "." + m + "." + y;
    case OwnLayout::kTab:
      return m + "/" + d + "/" + y;
    case OwnLayout::kTerminalText:
      return y + "/" + m + "/" + d;
    case OwnLayout::kTicker:
      return y + m + d;
    default:
      return iso;
  }
}

std::string DecimalComma(std::string number) {
  for (char& c : number)
    if (c == '.') c = ',';
  return number;
}

void AppendWord(std::string& out, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

std::uint32_t Hundredths(const std::string& price) {
  return static_cast<std::uint32_t>(std::lround(std::stod(price) * 100));
}

std::string DayRecord(const HistoryRow& r) {
  std::string record;
  AppendWord(record,
             static_cast<std::uint32_t>(std::stoul(LayoutDate(OwnLayout::kTicker, r.date))));
  for (const std::string* price : {&r.open, &r.high, &r.low, &r.close})
    AppendWord(record, Hundredths(*price));
  const float turnover = static_cast<float>(std::stod(r.close) * std::stod(r.volume));
  std::uint32_t bits;
  std::memcpy(&bits, &turnover, sizeof bits);
  AppendWord(record, bits);
  AppendWord(record, static_cast<std::uint32_t>(std::stoul(r.volume)));
  AppendWord(record, 0);
  return record;
}

std::string TextRow(OwnLayout layout, const HistoryRow& r, const char* ticker) {
  const std::string date = LayoutDate(layout, r.date);
  switch (layout) {
    case OwnLayout::kComma:
      return date + "," + r.open + "," + r.high + "," + r.low + "," + r.close + "," + r.adjClose +
             "," + r.volume + "\n";
    case OwnLayout::kSemicolon:
      return date + ";" + DecimalComma(r.open) + ";" + DecimalComma(r.high) + ";" +
             DecimalComma(r.low) + ";" + DecimalComma(r.close) + ";" + r.volume + "\n";
    case OwnLayout::kTab:
      return date + "\t" + r.open + "\t" + r.high + "\t" + r.low + "\t" + r.close + "\t" +
             r.volume + "\n";
    case OwnLayout::kTerminalText:
      return date + "\t" + r.open + "\t" + r.high + "\t" + r.low + "\t" + r.close + "\t" +
             r.volume + "\t0\r\n";
    default:
      return std::string(ticker) + ",D," + date + ",000000," + r.open + "," + r.high + "," + r.low +
             "," + r.close + "," + r.volume + ",0\n";
  }
}

}  // namespace

std::string OwnHistoryHeader(OwnLayout layout) {
  switch (layout) {
    case OwnLayout::kComma:
      return "Date,Open,High,Low,Close,Adj Close,Volume\n";
    case OwnLayout::kSemicolon:
      return "Date;Open;High;Low;Close;Volume\n";
    case OwnLayout::kTab:
      return "Date\tOpen\tHigh\tLow\tClose\tVolume\n";
    case OwnLayout::kTerminalText:
      return Utf8ToGbk(
          "600519 贵州茅台 日线 前复权\r\n"
          "      日期\t    开盘\t    最高\t    最低\t    收盘\t    成交量\t    成交额\r\n");
    case OwnLayout::kTicker:
      return "<TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>,<OPENINT>\n";
    default:
      return {};
  }
}

std::string OwnHistoryText(OwnLayout layout, std::size_t count, bool newestFirst) {
  const auto& rows = CarriedHistory(kSeedHistory);
  const std::size_t first = rows.size() > count ? rows.size() - count : 0;
  std::string text = OwnHistoryHeader(layout);
  for (std::size_t n = 0; n < rows.size() - first; ++n) {
    const HistoryRow& r = rows[newestFirst ? rows.size() - 1 - n : first + n];
    if (layout == OwnLayout::kDayRecords) {
      text += DayRecord(r);
      continue;
    }
    text += TextRow(layout, r, kOwnTicker);
    // The other ticker's rows stand between this one's, as in the exports of several symbols.
    if (layout == OwnLayout::kTicker && n % 3 == 0) text += TextRow(layout, r, kOtherTicker);
  }
  if (layout == OwnLayout::kTerminalText && count > 0) text += Utf8ToGbk("数据来源:自选股\r\n");
  return text;
}

std::vector<std::pair<std::string, std::string>> OwnHistorySeedTexts() {
  static const char* kNames[] = {"comma",           "semicolon-decimal-comma",
                                 "tab-slash-dates", "terminal-gbk",
                                 "ticker",          "day-records"};
  std::vector<std::pair<std::string, std::string>> texts;
  for (std::size_t k = 0; k < static_cast<std::size_t>(OwnLayout::kCount); ++k)
    texts.emplace_back(kNames[k], OwnHistoryText(static_cast<OwnLayout>(k), 40));
  texts.emplace_back("newest-first", OwnHistoryText(OwnLayout::kComma, 20, true));
  texts.emplace_back("bom-nulls-cut-line",
                     "\xEF\xBB\xBF"
                     "Date,Open,High,Low,Close,Adj Close,Volume\r\n"
                     "2019-06-26,null,null,null,null,null,null\r\n"
                     "2019-06-27,10,11,9,10.5,10.5,0\r\n"
                     "2019-06-28,10,11,9,0,10.5,1\r\n"
                     "2019-06-29,10,1");
  texts.emplace_back("day-first-slashes",
                     "date,close,low,high,open\n13/01/2019,5,4,6,5\n01/02/2019,5,4,6,5\n");
  texts.emplace_back("huge-prices", "Date,Open,High,Low,Close\n2019-06-28,1e70,1e300,1,2\n");
  std::string zeroPrice = OwnHistoryText(OwnLayout::kDayRecords, 2);
  zeroPrice.replace(4, 4, std::string(4, '\0'));
  texts.emplace_back("day-records-zero-price", zeroPrice);
  texts.emplace_back("unknown", "Time,Price\n10:00,5\n");
  return texts;
}

bool SameBar(const tarvex::HistoryRow& a, const tarvex::HistoryRow& b) {
  return a.date == b.date && a.open == b.open && a.high == b.high && a.low == b.low &&
         a.close == b.close && a.adjClose == b.adjClose && a.volume == b.volume;
}

bool SameBars(const std::vector<tarvex::HistoryRow>& a, const std::vector<tarvex::HistoryRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameBar);
}

void CheckBars(const tarvex::HistoryRows& group) {
  for (const tarvex::HistoryRow& row : group.rows) {
    int day = 0;
    FUZZ_CHECK(MakeDayNumber(row.date / 10000, row.date / 100 % 100, row.date % 100, day));
    for (double price : {row.open, row.high, row.low, row.close, row.adjClose})
      FUZZ_CHECK(std::isfinite(price) && price > 0);
    FUZZ_CHECK(std::isfinite(row.volume) && row.volume >= 0);
    FUZZ_CHECK(row.high >= row.low);
    // What the series makes of the bar stays a number.
    const double ratio = row.adjClose / row.close;
    FUZZ_CHECK(std::isfinite(row.open * ratio) && std::isfinite(row.volume / ratio));
  }
}

void CheckInDateOrder(const tarvex::HistoryRows& group) {
  for (std::size_t k = 1; k < group.rows.size(); ++k)
    FUZZ_CHECK(group.rows[k - 1].date < group.rows[k].date);
}

}  // namespace tarvex::fuzz
