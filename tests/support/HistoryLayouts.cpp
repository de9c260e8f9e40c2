/*
 * Turns daily rows into the bytes of each own-history layout, together with the rows as that
 * layout can hold them, so a test can compare a layout's reading with the plain file of the
 * carried rows. WriteLayout picks the writer by layout, OtherLayouts lists every layout except the
 * plain one with its name and extension, and PlainText writes the plain layout that the others are
 * compared with. LongHistory stretches a real history over any number of weekdays. The date
 * helpers cut dates at fixed positions, so each date must be a ten-character yyyy-mm-dd string.
 */
#include "support/HistoryLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/TextEncoding.h"

namespace tarvex::test {

namespace {

// "2004-06-08" as 08.06.2004, 2004/06/08 and 20040608.
std::string DayMonthYear(const std::string& iso) {
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}
std::string Slashed(const std::string& iso) {
  return iso.substr(0, 4) + "/" + iso.substr(5, 2) + "/" + iso.substr(8, 2);
}
std::string Compact(const std::string& iso) {
  return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
}

std::string DecimalComma(std::string text) {
  // Every dot becomes a comma, so "12.5" is written as "12,5"; fields are split by ";" and do not
  // clash with these commas.
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// The row without its adjusted close: the close stands in for it, as readers do.
DailyRow WithoutAdjusted(DailyRow row) {
  row.adjClose = row.close;
  return row;
}

LayoutFile Plain(const std::vector<DailyRow>& rows) {
  return {PlainText(rows), rows};
}

LayoutFile Semicolon(const std::vector<DailyRow>& rows) {
  LayoutFile f;
  // The columns are reordered and in mixed case, and the rows go newest first through reverse
  // iteration with CRLF endings; the carried rows stay unchanged because every field is kept.
  f.bytes = "Volume;CLOSE;date;Low;High;open;Adj Close\r\n";
  for (auto r = rows.rbegin(); r != rows.rend(); ++r)
    f.bytes += DecimalComma(r->volume) + ";" + DecimalComma(r->close) + ";" +
               DayMonthYear(r->date) + ";" + DecimalComma(r->low) + ";" + DecimalComma(r->high) +
               ";" + DecimalComma(r->open) + ";" + DecimalComma(r->adjClose) + "\r\n";
  f.carried = rows;
  return f;
}

LayoutFile TerminalGbk(const std::vector<DailyRow>& rows) {
  LayoutFile f;
  f.bytes =
      Utf8ToGbk("600519 贵州茅台 日线 前复权\r\n") +
      Utf8ToGbk("      日期\t    开盘\t    最高\t    最低\t    收盘\t    成交量\t    成交额\r\n");
  for (const DailyRow& r : rows) {
    if (!r.HasAllPrices()) continue;  // the terminals export trading days only
    // Turnover is close times volume, so close 12.5 with volume 100 gives "1250.000000" through
    // std::to_string.
    const double turnover =
        std::strtod(r.close.c_str(), nullptr) * std::strtod(r.volume.c_str(), nullptr);
    f.bytes += Slashed(r.date) + "\t" + r.open + "\t" + r.high + "\t" + r.low + "\t" + r.close +
               "\t" + r.volume + "\t" + std::to_string(turnover) + "\r\n";
    f.carried.push_back(WithoutAdjusted(r));
  }
  f.bytes += Utf8ToGbk("数据来源:行情终端\r\n");
  return f;
}

LayoutFile Ticker(const std::vector<DailyRow>& rows) {
  LayoutFile f;
  // Each own bar is followed by a bar of OTHER on the same date, so a reader must pick rows by
  // ticker.
  f.bytes = "<TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n";
  for (const DailyRow& r : rows) {
    if (!r.HasAllPrices()) continue;
    f.bytes += "OWN,D," + Compact(r.date) + ",000000," + r.open + "," + r.high + "," + r.low + "," +
               r.close + "," + r.volume + "\n";
    // Another ticker's bar of the same day, at other prices.
    f.bytes += "OTHER,D," + Compact(r.date) + ",000000,1,2,0.5,1.5,7\n";
    f.carried.push_back(WithoutAdjusted(r));
  }
  return f;
}

void PutWord(std::string& out, std::uint32_t value) {
  // Lowest byte first (little-endian): 0x01020304 is written as 04 03 02 01.
  for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

std::uint32_t Hundredths(const std::string& price) {
  // Rounds to the nearest hundredth: "12.5" becomes 1250.
  return static_cast<std::uint32_t>(std::llround(std::strtod(price.c_str(), nullptr) * 100.0));
}

std::string Cents(std::uint32_t hundredths) {
  char text[32];
  // 1250 becomes "12.50" and 7 becomes "0.07".
  std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
  return text;
}

LayoutFile DayRecords(const std::vector<DailyRow>& rows) {
  LayoutFile f;
  for (const DailyRow& r : rows) {
    // A row missing any price gets zero prices in the record and "null" in the carried row.
    const bool bar = r.HasAllPrices();
    const std::uint32_t open = bar ? Hundredths(r.open) : 0, high = bar ? Hundredths(r.high) : 0,
                        low = bar ? Hundredths(r.low) : 0, close = bar ? Hundredths(r.close) : 0;
    // Volume is clamped to the largest 32-bit value, and a zero, negative or unparsable volume
    // becomes 0.
    const double volume = std::min(std::strtod(r.volume.c_str(), nullptr), 4294967295.0);
    const auto wholeVolume = static_cast<std::uint32_t>(volume > 0 ? std::llround(volume) : 0);
    // Eight 4-byte words, making 32 bytes per record: the date as a yyyymmdd number, the four
    // prices, the turnover's float bits, the volume and a zero word.
    PutWord(f.bytes, static_cast<std::uint32_t>(std::atoi(Compact(r.date).c_str())));
    for (std::uint32_t price : {open, high, low, close}) PutWord(f.bytes, price);
    // Turnover uses the rounded close, so 1250 hundredths times volume 100 gives 1250.0f, stored
    // as raw bits through memcpy.
    const float turnover = static_cast<float>(close / 100.0 * wholeVolume);
    std::uint32_t turnoverBits;
    std::memcpy(&turnoverBits, &turnover, 4);
    PutWord(f.bytes, turnoverBits);
    PutWord(f.bytes, wholeVolume);
    PutWord(f.bytes, 0);
    // A record without prices is no bar in either file.
    const std::string none = "null";
    // The carried adjusted close is the rounded close, and the volume is carried as the whole
    // number that was written.
    f.carried.push_back(DailyRow{r.date, bar ? Cents(open) : none, bar ? Cents(high) : none,
                                 bar ? Cents(low) : none, bar ? Cents(close) : none,
                                 bar ? Cents(close) : none, std::to_string(wholeVolume)});
  }
  return f;
}

}  // namespace

const std::vector<LayoutCase>& OtherLayouts() {
  static const std::vector<LayoutCase> cases = {
      {OwnLayout::kSemicolon, "semicolon", ".csv"},
      {OwnLayout::kTerminalGbk, "terminal text", ".txt"},
      {OwnLayout::kTicker, "ticker", ".txt"},
      {OwnLayout::kDayRecords, "day records", ".day"},
  };
  return cases;
}

LayoutFile WriteLayout(OwnLayout layout, const std::vector<DailyRow>& rows) {
  switch (layout) {
    case OwnLayout::kPlain:
      return Plain(rows);
    case OwnLayout::kSemicolon:
      return Semicolon(rows);
    case OwnLayout::kTerminalGbk:
      return TerminalGbk(rows);
    case OwnLayout::kTicker:
      return Ticker(rows);
    case OwnLayout::kDayRecords:
      return DayRecords(rows);
  }
  // Reached only for a value outside the enum, and returns no bytes and no rows.
  return {};
}

std::string PlainText(const std::vector<DailyRow>& rows) {
  std::string text = "Date,Open,High,Low,Close,Adj Close,Volume\n";
  for (const DailyRow& r : rows)
    text += r.date + "," + r.open + "," + r.high + "," + r.low + "," + r.close + "," + r.adjClose +
            "," + r.volume + "\n";
  return text;
}

std::vector<DailyRow> LongHistory(const std::string& historyFile, const std::string& lastDay,
                                  std::size_t count) {
  const std::vector<DailyRow> source = ReadHistory(historyFile);
  std::vector<DailyRow> rows;
  // An empty or unreadable history gives no rows.
  if (source.empty()) return rows;
  const std::vector<std::string> days = WeekdaysEndingAt(lastDay, count);
  for (std::size_t k = 0; k < days.size(); ++k) {
    // k % size repeats the history from its start: with 3 source rows and 7 weekdays, the rows
    // taken are 0,1,2,0,1,2,0, each given its new date.
    DailyRow row = source[k % source.size()];
    row.date = days[k];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tarvex::test
