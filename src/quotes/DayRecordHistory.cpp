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
  // A file cut off inside its last record (a copy that stopped short) is still one of them: its
  // whole records are read and the rest is said.
  if (fileSize < kDayRecordSize || head.size() < kDayRecordSize) return false;
  int day = 0;
  return RealDate(Word(head, kDateAt), day) && Word(head, kHighAt) >= Word(head, kLowAt);
}

HistoryRows ReadDayRecords(std::string_view bytes) {
  HistoryRows out;
  out.rows.reserve(bytes.size() / kDayRecordSize);
  std::size_t number = 1;
  for (std::size_t at = 0; at + kDayRecordSize <= bytes.size(); at += kDayRecordSize, ++number) {
    const std::string_view record = bytes.substr(at, kDayRecordSize);
    HistoryRow row;
    if (!RealDate(Word(record, kDateAt), row.date)) {
      out.skippedRows.Add(RowFault::kNoSuchDay, number);
      continue;
    }
    row.open = Word(record, kOpenAt) / kPriceScale;
    row.high = Word(record, kHighAt) / kPriceScale;
    row.low = Word(record, kLowAt) / kPriceScale;
    row.close = row.adjClose = Word(record, kCloseAt) / kPriceScale;
    row.volume = Word(record, kVolumeAt);
    RowFault fault;
    if (CheckBar(row, fault))
      out.rows.push_back(row);
    else
      out.skippedRows.Add(fault, number);
  }
  out.cutOffBytes = bytes.size() % kDayRecordSize;
  return out;
}

}  // namespace tarvex
