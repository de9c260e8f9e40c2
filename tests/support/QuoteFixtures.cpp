#include "support/QuoteFixtures.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tarvex::test {

namespace {

namespace chr = std::chrono;

bool Positive(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && v > 0;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, ',')) out.push_back(field);
  return out;
}

chr::sys_days ParseDay(const std::string& iso) {
  const int y = std::atoi(iso.substr(0, 4).c_str());
  const unsigned m = static_cast<unsigned>(std::atoi(iso.substr(5, 2).c_str()));
  const unsigned d = static_cast<unsigned>(std::atoi(iso.substr(8, 2).c_str()));
  return chr::sys_days(chr::year{y} / chr::month{m} / chr::day{d});
}

std::string IsoDay(chr::sys_days day) {
  const chr::year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

// "2006-03-03" as a currency file dates it: "03/03/06".
std::string MonthDayYear(const std::string& iso) {
  return iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(2, 2);
}

std::string Compact(const std::string& iso) {
  return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
}

}  // namespace

std::string StoredDate(const std::string& iso) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return iso.substr(8, 2) + "-" + kMonths[std::stoi(iso.substr(5, 2)) - 1] + "-" + iso.substr(2, 2);
}

bool DailyRow::HasAllPrices() const {
  return Positive(open) && Positive(high) && Positive(low) && Positive(close);
}

bool DailyRow::HasHighLowClose() const {
  return Positive(high) && Positive(low) && Positive(close);
}

std::vector<DailyRow> ReadHistory(const std::string& fileName) {
  std::vector<DailyRow> rows;
  std::ifstream in(std::filesystem::path(QuotesDir()) / fileName);
  std::string line;
  if (!std::getline(in, line)) return rows;  // header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto f = Split(line);
    if (f.size() < 7) continue;
    rows.push_back(DailyRow{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return rows;
}

std::vector<DailyRow> WriteCurrencyFile(const TempDataFolder& folder,
                                        const std::string& historyFile, const std::string& label,
                                        const std::string& lastDate, std::size_t count) {
  std::vector<DailyRow> window;
  for (const DailyRow& row : ReadHistory(historyFile))
    if (row.date <= lastDate) window.push_back(row);
  if (window.size() > count) window.erase(window.begin(), window.end() - count);
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  for (const DailyRow& r : window)
    text += MonthDayYear(r.date) + "," + r.open + "," + r.high + "," + r.low + "," + r.close + "," +
            r.volume + "\n";
  folder.Write("Currency/" + label + ".csv", text);
  return window;
}

std::vector<std::string> WeekdaysEndingAt(const std::string& lastDay, std::size_t count) {
  std::vector<std::string> days;
  for (chr::sys_days day = ParseDay(lastDay); days.size() < count; day -= chr::days{1}) {
    const chr::weekday wd(day);
    if (wd != chr::Saturday && wd != chr::Sunday) days.insert(days.begin(), IsoDay(day));
  }
  return days;
}

std::map<std::string, std::map<std::string, DailyRow>> WriteDayFiles(
    const TempDataFolder& folder, const std::vector<DayFileSymbol>& symbols,
    const std::string& sourceFrom, const std::string& lastDay, std::size_t count) {
  std::map<std::string, std::map<std::string, DailyRow>> bySource;  // label -> source day
  std::set<std::string> tradingDays;
  for (const DayFileSymbol& s : symbols)
    for (const DailyRow& row : ReadHistory(s.historyFile))
      if (row.date >= sourceFrom) {
        bySource[s.label][row.date] = row;
        tradingDays.insert(row.date);
      }
  const std::vector<std::string> weekdays = WeekdaysEndingAt(lastDay, count);
  std::map<std::string, std::map<std::string, DailyRow>> written;
  auto source = tradingDays.begin();
  for (const std::string& weekday : weekdays) {
    if (source == tradingDays.end()) break;
    std::string text;
    // Symbols in reverse order of the list: a reader must not depend on the order of lines.
    for (auto s = symbols.rbegin(); s != symbols.rend(); ++s) {
      const auto& rows = bySource[s->label];
      const auto row = rows.find(*source);
      if (row == rows.end()) continue;
      const DailyRow& r = row->second;
      text += s->label + "," + Compact(weekday) + "," + r.open + "," + r.high + "," + r.low + "," +
              r.close + "," + r.volume + "\n";
      written[s->label][weekday] = r;
    }
    folder.Write(Compact(weekday) + ".txt", text);
    ++source;
  }
  return written;
}

}  // namespace tarvex::test
