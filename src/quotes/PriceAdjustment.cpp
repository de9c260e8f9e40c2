#include "quotes/PriceAdjustment.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Text.h"
#include "quotes/DateRules.h"

namespace tarvex {

namespace {

// The ratios that splits have in practice, as new shares for old ones.
struct SplitRatio {
  double newShares, oldShares;
};
constexpr SplitRatio kUsualSplits[] = {{2, 1}, {3, 1}, {3, 2}, {4, 1}, {5, 1}, {10, 1}};
constexpr double kSplitTolerance = 0.02;

bool Near(double value, double target) {
  return std::fabs(value / target - 1.0) <= kSplitTolerance;
}

// Calendar days from one yyyymmdd day to a later one.
int DaysBetween(int from, int to) {
  auto days = [](int day) {
    return std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(day / 10000), std::chrono::month(static_cast<unsigned>(day / 100 % 100)),
        std::chrono::day(static_cast<unsigned>(day % 100))));
  };
  return static_cast<int>((days(to) - days(from)).count());
}

// The longest break between two trading days that still makes their move a one-day move (a
// long weekend, the new-year holidays of the Chinese markets).
constexpr int kMostDaysBetweenSessions = 10;

bool SplitStoredOn(const std::vector<HistoryEvent>& events, int date) {
  return std::any_of(events.begin(), events.end(), [date](const HistoryEvent& e) {
    return e.kind == HistoryEventKind::kSplit && e.date == date;
  });
}

std::string ShareCount(double shares) {
  return shares == std::floor(shares) && shares < 1e9 ? std::to_string(static_cast<long>(shares))
                                                     : Format("%g", shares);
}

}  // namespace

std::size_t AdjustForEvents(std::vector<HistoryRow>& rows, const std::vector<HistoryEvent>& events,
                            PriceAdjustment mode) {
  if (mode == PriceAdjustment::kRaw) {
    for (HistoryRow& row : rows) row.adjClose = row.close;
    return 0;
  }
  if (events.empty()) return 0;
  std::vector<HistoryEvent> newestFirst = events;
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [](const HistoryEvent& a, const HistoryEvent& b) { return a.date > b.date; });
  double splitFactor = 1.0, dividendFactor = 1.0;
  std::size_t next = 0, notApplied = 0;
  // From the newest row back: a row takes the factors of every event after its date.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    for (; next < newestFirst.size() && newestFirst[next].date > row->date; ++next) {
      const HistoryEvent& event = newestFirst[next];
      if (event.kind == HistoryEventKind::kSplit) {
        splitFactor /= event.SplitFactor();
      } else if (mode == PriceAdjustment::kTotalReturn) {
        // The row is the last one before the dividend: its close is the price it came off.
        const double kept = 1.0 - event.dividend / row->close;
        if (kept > 0 && std::isfinite(kept))
          dividendFactor *= kept;
        else
          ++notApplied;
      }
    }
    row->adjClose = row->close * splitFactor * dividendFactor;
    row->volume *= dividendFactor;  // the series divides by both factors; only splits remain
  }
  // Events on or before the oldest row change none of the rows.
  return notApplied;
}

std::string SuspectedSplit::Ratio() const {
  return ShareCount(newShares) + ":" + ShareCount(oldShares);
}

std::vector<SuspectedSplit> FindSuspectedSplits(const std::vector<HistoryRow>& rows,
                                                const std::vector<HistoryEvent>& events,
                                                int from) {
  std::vector<SuspectedSplit> found;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].date < from || SplitStoredOn(events, rows[k].date) ||
        DaysBetween(rows[k - 1].date, rows[k].date) > kMostDaysBetweenSessions)
      continue;
    const double move = rows[k - 1].adjClose / rows[k].adjClose;
    for (const SplitRatio& split : kUsualSplits) {
      const double ratio = split.newShares / split.oldShares;
      if (Near(move, ratio))
        found.push_back({rows[k].date, split.newShares, split.oldShares});
      else if (Near(move, 1.0 / ratio))
        found.push_back({rows[k].date, split.oldShares, split.newShares});
      else
        continue;
      break;
    }
  }
  return found;
}

std::vector<std::string> AdjustAndNote(std::vector<HistoryRow>& rows,
                                       const std::vector<HistoryEvent>& events,
                                       PriceAdjustment mode) {
  std::vector<std::string> notes;
  if (mode != PriceAdjustment::kRaw)
    for (const SuspectedSplit& split : FindSuspectedSplits(rows, events))
      notes.push_back("the move on " + IsoDate(split.date) + " looks like a " + split.Ratio() +
                      " split and no split is stored");
  const std::size_t notApplied = AdjustForEvents(rows, events, mode);
  if (notApplied > 0)
    notes.push_back(std::to_string(notApplied) +
                    " dividends could not be applied (as large as the close before them)");
  return notes;
}

}  // namespace tarvex
