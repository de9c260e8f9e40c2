#include "quotes/DateRules.h"

#include <array>

#include "platform/Clock.h"
#include "platform/Text.h"

namespace tarvex {

namespace {

// Substring that never reads past the end: positions beyond the text give an empty piece.
std::string Piece(const std::string& text, std::size_t pos, std::size_t count) {
  if (pos >= text.size()) return {};
  return text.substr(pos, count);
}

std::string LastTwo(const std::string& text) {
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The value of a run of at most four digits (callers check that they are digits).
int SmallNumber(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The date part of a field: blanks around it dropped, a time after a blank or "T" cut off.
std::string_view DateOnly(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const std::size_t end = text.find_first_of(" \tT\r");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

// Three parts around two separators of one kind: "2004-06-08" gives "2004", "06" and "08".
bool SplitDate(std::string_view text, char separator, std::array<std::string_view, 3>& parts) {
  const std::size_t first = text.find(separator);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(separator, first + 1);
  if (second == std::string_view::npos ||
      text.find(separator, second + 1) != std::string_view::npos)
    return false;
  parts = {text.substr(0, first), text.substr(first + 1, second - first - 1),
           text.substr(second + 1)};
  return true;
}

bool IsDayOrMonth(std::string_view part) {
  return AllDigits(part) && part.size() <= 2;
}

// A year of two or four digits as a four-digit year; 0 for anything else.
int YearOf(std::string_view part) {
  if (!AllDigits(part)) return 0;
  if (part.size() == 4) return SmallNumber(part);
  if (part.size() == 2) return FullYear(SmallNumber(part));
  return 0;
}

// Day-first or month-first with the year last (06/08/2004, 08.06.2004).
bool YearLast(const std::array<std::string_view, 3>& p, bool dayFirst, int& day) {
  if (!IsDayOrMonth(p[0]) || !IsDayOrMonth(p[1])) return false;
  const int year = YearOf(p[2]);
  const int first = SmallNumber(p[0]), second = SmallNumber(p[1]);
  return year != 0 &&
         MakeDayNumber(year, dayFirst ? second : first, dayFirst ? first : second, day);
}

}  // namespace

int MonthNumber(std::string_view name) {
  for (std::size_t m = 0; m < kMonthNames.size(); ++m)
    if (EqualsIgnoringCase(name, kMonthNames[m])) return static_cast<int>(m) + 1;
  return 0;
}

int FullYear(int twoDigitYear) {
  return twoDigitYear + (twoDigitYear >= 50 ? 1900 : 2000);
}

bool MakeDayNumber(int year, int month, int dayOfMonth, int& day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1000 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = month == 2 && !leap ? 28 : kDays[static_cast<std::size_t>(month - 1)];
  if (dayOfMonth > days) return false;
  day = year * 10000 + month * 100 + dayOfMonth;
  return true;
}

namespace {

// The ISO form 2004-06-08, which every stored history uses, read without the general search.
bool IsIsoShaped(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[k] < '0' || text[k] > '9') return false;
  return true;
}

}  // namespace

bool ParseRowDate(std::string_view text, SlashOrder order, int& day) {
  if (IsIsoShaped(text))
    return MakeDayNumber(SmallNumber(text.substr(0, 4)), SmallNumber(text.substr(5, 2)),
                         SmallNumber(text.substr(8, 2)), day);
  text = DateOnly(text);
  if (AllDigits(text)) {
    if (text.size() == 8)
      return MakeDayNumber(SmallNumber(text.substr(0, 4)), SmallNumber(text.substr(4, 2)),
                           SmallNumber(text.substr(6, 2)), day);
    if (text.size() == 6)
      return MakeDayNumber(FullYear(SmallNumber(text.substr(0, 2))), SmallNumber(text.substr(2, 2)),
                           SmallNumber(text.substr(4, 2)), day);
    return false;
  }
  std::array<std::string_view, 3> p;
  for (char separator : {'-', '/', '.'}) {
    if (!SplitDate(text, separator, p)) continue;
    if (p[0].size() == 4 && AllDigits(p[0]))  // year first
      return IsDayOrMonth(p[1]) && IsDayOrMonth(p[2]) &&
             MakeDayNumber(SmallNumber(p[0]), SmallNumber(p[1]), SmallNumber(p[2]), day);
    if (separator == '-') {  // 8-Jun-04
      const int month = MonthNumber(p[1]);
      const int year = YearOf(p[2]);
      return month != 0 && year != 0 && IsDayOrMonth(p[0]) &&
             MakeDayNumber(year, month, SmallNumber(p[0]), day);
    }
    return YearLast(p, separator == '.' || order == SlashOrder::kDayFirst, day);
  }
  return false;
}

bool HasDateShape(std::string_view text) {
  text = DateOnly(text);
  if (AllDigits(text)) return text.size() == 8 || text.size() == 6;
  std::array<std::string_view, 3> p;
  for (char separator : {'-', '/', '.'}) {
    if (!SplitDate(text, separator, p)) continue;
    const bool monthName = separator == '-' && MonthNumber(p[1]) != 0;
    return !p[0].empty() && !p[2].empty() && AllDigits(p[0]) && AllDigits(p[2]) &&
           (monthName || (!p[1].empty() && AllDigits(p[1])));
  }
  return false;
}

bool RevealsSlashOrder(std::string_view text, SlashOrder& order) {
  std::array<std::string_view, 3> p;
  if (!SplitDate(DateOnly(text), '/', p) || !IsDayOrMonth(p[0]) || !IsDayOrMonth(p[1]))
    return false;
  if (SmallNumber(p[0]) > 12) {
    order = SlashOrder::kDayFirst;
    return true;
  }
  if (SmallNumber(p[1]) > 12) {
    order = SlashOrder::kMonthFirst;
    return true;
  }
  return false;
}

std::string SeriesDate(int day) {
  return Format("%02d-%s-%02d", day % 100,
                kMonthNames[static_cast<std::size_t>((day / 100 % 100 + 11) % 12)],
                day / 10000 % 100);
}

std::string IsoDate(int day) {
  return Format("%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
}

std::string MonthText(std::string_view month) {
  int number = 0;
  if (month.size() == 1 && month[0] >= '1' && month[0] <= '9') {
    number = month[0] - '0';
  } else if (month.size() == 2 && month[0] == '0' && month[1] >= '1' && month[1] <= '9') {
    number = month[1] - '0';
  } else if (month == "10" || month == "11" || month == "12") {
    number = 10 + (month[1] - '0');
  }
  if (number == 0) return std::string(month);
  return std::string("-") + kMonthNames[static_cast<std::size_t>(number - 1)] + "-";
}

void NormaliseDashed(std::string& text) {
  if (Piece(text, 0, 4).find('-') != std::string::npos) return;  // already day first
  const std::string year = Piece(text, 0, 4);
  const std::size_t dash = text.find('-');
  const std::string month =
      dash == std::string::npos ? std::string() : RemoveChar(Piece(text, dash + 1, 2), '-');
  const std::string day = RemoveChar(LastTwo(text), '-');
  text = day + MonthText(month) + year;
}

void NormaliseSlashed(std::string& text) {
  const std::string year = LastTwo(text);
  const std::string month = RemoveChar(Piece(text, 0, 2), '/');
  const std::size_t slash = text.find('/');
  const std::string day =
      slash == std::string::npos ? std::string() : RemoveChar(Piece(text, slash + 1, 2), '/');
  text = day + MonthText(month) + year;
}

void NormalisePlain(std::string& text) {
  if (text.size() < 2) return;
  // Up to seven characters the year has two digits (040608); from eight on it has four.
  const std::size_t yearAt = text.size() <= 7 ? 0 : 2;
  const std::string year = Piece(text, yearAt, 2);
  const std::string month = Piece(text, yearAt + 2, 2);
  const std::string day = LastTwo(text);
  text = day + MonthText(month) + year;
}

void NormaliseFixed(std::string& text) {
  if (text.size() < 2) return;
  const std::string month = Piece(text, 0, 2);
  const std::string day = Piece(text, 3, 2);
  const std::string year = LastTwo(text);
  text = day + MonthText(month) + year;
}

void NormaliseHistoryDate(std::string& text) {
  if (text.find('-') != std::string::npos)
    NormaliseDashed(text);
  else if (text.find('/') != std::string::npos)
    NormaliseSlashed(text);
  else
    NormalisePlain(text);
}

int DayNumberOf(const LocalDateTime& when) {
  return when.year * 10000 + when.month * 100 + when.day;
}

}  // namespace tarvex
