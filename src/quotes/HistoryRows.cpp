#include "quotes/HistoryRows.h"

#include <cmath>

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
    case RowFault::kCount:
      break;
  }
  return "";
}

bool CheckBar(const HistoryRow& row, RowFault& fault) {
  for (double price : {row.open, row.high, row.low, row.close, row.adjClose})
    if (!(price > 0)) {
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

}  // namespace tarvex
