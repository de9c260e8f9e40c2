#include "core/HistoryRows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvex {

namespace {

constexpr std::size_t Index(RowFault fault) {
  return static_cast<std::size_t>(fault);
}

}  // namespace

const char* RowFaultText(RowFault fault) {
  switch (fault) {
    case RowFault::kNoDate:
      return "a date in none of the forms read";
    case RowFault::kNoSuchDay:
      return "a date that does not exist";
    case RowFault::kNoPrice:
      return "a price that is no number";
    case RowFault::kPriceNotPositive:
      return "a price of 0 or below";
    case RowFault::kHighBelowLow:
      return "high below low";
    case RowFault::kNegativeVolume:
      return "negative volume";
    case RowFault::kAdjustedNotFinite:
      return "adjusted prices out of range";
    case RowFault::kUnreadable:
      return "a row that could not be read";
    case RowFault::kCount:
      break;
  }
  return "";
}

bool CheckBar(const HistoryRow& row, RowFault& fault) {
  for (double value : {row.open, row.high, row.low, row.close, row.adjClose, row.volume})
    if (!std::isfinite(value)) {
      fault = RowFault::kNoPrice;
      return false;
    }
  for (double price : {row.open, row.high, row.low, row.close, row.adjClose})
    if (price <= 0) {
      fault = RowFault::kPriceNotPositive;
      return false;
    }
  if (row.high < row.low) {
    fault = RowFault::kHighBelowLow;
    return false;
  }
  if (row.volume < 0) {
    fault = RowFault::kNegativeVolume;
    return false;
  }
  // The series scales open, high and low by adjusted close / close and divides the volume by it.
  const double ratio = row.adjClose / row.close;
  bool finite = std::isfinite(row.volume / ratio);
  for (double price : {row.open, row.high, row.low}) {
    const double scaled = price * ratio;
    finite = finite && std::isfinite(scaled) && scaled > 0;
  }
  if (!finite) {
    fault = RowFault::kAdjustedNotFinite;
    return false;
  }
  return true;
}

void SkippedRows::Add(RowFault fault, std::size_t line) {
  ++count[Index(fault)];
  if (lines[Index(fault)].size() < kLinesKept) lines[Index(fault)].push_back(line);
}

void SkippedRows::Add(const SkippedRows& other) {
  for (std::size_t f = 0; f < count.size(); ++f) {
    count[f] += other.count[f];
    for (std::size_t line : other.lines[f])
      if (lines[f].size() < kLinesKept) lines[f].push_back(line);
  }
}

std::size_t SkippedRows::Total() const {
  std::size_t total = 0;
  for (std::size_t n : count) total += n;
  return total;
}

std::string SkippedRows::Describe(const char* unit) const {
  std::string text;
  for (std::size_t f = 0; f < count.size(); ++f) {
    if (count[f] == 0) continue;
    if (!text.empty()) text += "; ";
    text += RowFaultText(static_cast<RowFault>(f));
    text += ": ";
    text += unit;
    if (count[f] > 1) text += 's';
    for (std::size_t k = 0; k < lines[f].size(); ++k)
      text += (k == 0 ? " " : ", ") + std::to_string(lines[f][k]);
    if (count[f] > lines[f].size())
      text += " and " + std::to_string(count[f] - lines[f].size()) + " more";
  }
  return text;
}

DateOrder OrderOfDates(std::span<const int> dates) {
  bool ascending = true, descending = true;
  int last = 0;
  for (int day : dates) {
    if (day == 0) continue;  // a row without a date has no place in the order
    if (last != 0) {
      ascending = ascending && last < day;
      descending = descending && last > day;
    }
    last = day;
  }
  return ascending ? DateOrder::kStrictlyAscending
         : descending ? DateOrder::kStrictlyDescending
                      : DateOrder::kOther;
}

// Puts the rows of a group oldest first with each date once: a file in one order is turned
// round at most; any other is sorted, the later row of the file winning where a date comes
// twice. What that changed goes into the group's notes.
void PutInDateOrder(HistoryRows& group) {
  std::vector<HistoryRow>& rows = group.rows;
  std::vector<int> dates(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) dates[k] = rows[k].date;
  switch (OrderOfDates(dates)) {
    case DateOrder::kStrictlyAscending:
      return;
    case DateOrder::kStrictlyDescending:
      std::reverse(rows.begin(), rows.end());
      return;
    case DateOrder::kOther:
      break;
  }
  const bool nonDecreasing = std::is_sorted(dates.begin(), dates.end());
  const bool nonIncreasing = std::is_sorted(dates.rbegin(), dates.rend());
  group.reordered = !nonDecreasing && !nonIncreasing;
  std::vector<std::size_t> byDate(rows.size());
  std::iota(byDate.begin(), byDate.end(), std::size_t{0});
  // Stable: rows of one date stay in the order of the file, so the last of a run is the later.
  std::stable_sort(byDate.begin(), byDate.end(),
                   [&dates](std::size_t a, std::size_t b) { return dates[a] < dates[b]; });
  std::vector<HistoryRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t k = 0; k < byDate.size(); ++k) {
    const bool lastOfDate = k + 1 == byDate.size() || dates[byDate[k + 1]] != dates[byDate[k]];
    if (!lastOfDate) continue;
    if (k > 0 && dates[byDate[k - 1]] == dates[byDate[k]]) ++group.datesTwice;
    sorted.push_back(rows[byDate[k]]);
  }
  rows = std::move(sorted);
}

}  // namespace tarvex
