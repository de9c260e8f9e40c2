#include "quotes/DayRecordHistory.h"

#include "quotes/DateRules.h"

namespace tarvex {

namespace {

// Byte offsets of the fields of a record.
constexpr std::size_t kDateAt = 0;
constexpr std::size_t kOpenAt = 4;
constexpr std::size_t kHighAt = 8;
constexpr std::size_t kLowAt = 12;
constexpr std::size_t kCloseAt = 16;
constexpr std::size_t kVolumeAt = 24;
// Prices are stored in hundredths.
constexpr double kPriceScale = 100.0;

std::uint32_t Word(std::string_view record, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[at + k])) << (8 * k);
  return value;
}

bool RealDate(std::uint32_t yyyymmdd, int& day) {
  const int n = static_cast<int>(yyyymmdd % 100000000u);
  return yyyymmdd < 100000000u && MakeDayNumber(n / 10000, n / 100 % 100, n % 100, day);
}

}  // namespace

bool LooksLikeDayRecords(std::string_view head, std::uint64_t fileSize) {
  if (fileSize < kDayRecordSize || fileSize % kDayRecordSize != 0) return false;
  if (head.size() < kDayRecordSize) return false;
  int day = 0;
  return RealDate(Word(head, kDateAt), day) && Word(head, kHighAt) >= Word(head, kLowAt);
}

HistoryRows ReadDayRecords(std::string_view bytes) {
  HistoryRows out;
  out.rows.reserve(bytes.size() / kDayRecordSize);
  for (std::size_t at = 0; at + kDayRecordSize <= bytes.size(); at += kDayRecordSize) {
    const std::string_view record = bytes.substr(at, kDayRecordSize);
    HistoryRow row;
    const std::uint32_t open = Word(record, kOpenAt), high = Word(record, kHighAt),
                        low = Word(record, kLowAt), close = Word(record, kCloseAt);
    if (!RealDate(Word(record, kDateAt), row.date) || open == 0 || high == 0 || low == 0 ||
        close == 0) {
      ++out.skipped;
      continue;
    }
    row.open = open / kPriceScale;
    row.high = high / kPriceScale;
    row.low = low / kPriceScale;
    row.close = row.adjClose = close / kPriceScale;
    row.volume = Word(record, kVolumeAt);
    out.rows.push_back(row);
  }
  return out;
}

}  // namespace tarvex
