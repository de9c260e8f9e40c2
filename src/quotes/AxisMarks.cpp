#include "quotes/AxisMarks.h"

#include <array>
#include <cstdlib>
#include <string>

#include "core/AnalysisPane.h"

namespace tarvex {

namespace {

// The whole number at the start of a date text (blanks skipped); 0 when there is none.
long LeadingNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  return std::strtol(p, nullptr, 10);
}

// The two characters that follow "Jan" and one separator: the year of a January mark.
std::string YearAfterJan(const std::string& date, std::size_t janAt) {
  const std::size_t from = janAt + 4;
  return from < date.size() ? date.substr(from, 2) : std::string();
}

void ShortenMonthName(std::string& text) {
  static constexpr std::array<const char*, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (const char* name : kNames)
    if (text == name) {
      text = text.substr(0, 1);
      return;
    }
}

}  // namespace

void ComputeDailyAxisMarks(AnalysisPane& q) {
  const bool numbered = LeadingNumber(q.dates[4]) > 0;
  std::size_t k = 0;
  for (std::size_t i = 1; i < 390 && k < q.axisMarkBar.size(); ++i) {
    const std::string& newer = q.dates[i];
    const std::string& older = q.dates[i + 1];
    if (older.empty()) break;
    if (numbered) {
      // Day numbers fall towards the past within a month; a rise means bar i opens a month.
      if (LeadingNumber(older) <= LeadingNumber(newer)) continue;
      const std::size_t dash = newer.find('-');
      std::string text = dash == std::string::npos ? std::string() : newer.substr(dash + 1, 3);
      if (text == "Jan") text = YearAfterJan(newer, dash + 1);
      q.axisMarkText[k] = text;
      q.axisMarkBar[k] = static_cast<int>(i);
      if (k >= 1 && q.axisMarkBar[k] - q.axisMarkBar[k - 1] < 6)
        ShortenMonthName(q.axisMarkText[k]);
      ++k;
    } else {
      const std::size_t jan = newer.find("Jan");
      if (jan == std::string::npos) continue;
      q.axisMarkText[k] = YearAfterJan(newer, jan);
      q.axisMarkBar[k] = static_cast<int>(i);
      ++k;
    }
  }
}

}  // namespace tarvex
