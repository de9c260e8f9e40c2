#include "providers/ProviderDates.h"

#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2200;

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of `count` digits at `pos`, or -1.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int MakeDay(int year, int month, int day) {
  const int value = year * 10000 + month * 100 + day;
  return IsRealDay(value) ? value : 0;
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yoe = year - era * 400;
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DayFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return year * 10000 + month * 100 + day;
}

bool IsRealDay(int day) {
  const int year = day / 10000, month = day / 100 % 100, dayOfMonth = day % 100;
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && dayOfMonth >= 1 &&
         dayOfMonth <= DaysInMonth(year, month);
}

int DayFromUnixTime(double seconds, long utcOffsetSeconds) {
  if (!std::isfinite(seconds)) return 0;
  const double local = seconds + static_cast<double>(utcOffsetSeconds);
  const double days = std::floor(local / 86400.0);
  // Outside 1900..2200 no bar exists; the bound also keeps the conversion in range.
  if (days < DaysFromCivil(kFirstYear, 1, 1) || days > DaysFromCivil(kLastYear, 12, 31)) return 0;
  return DayFromDays(static_cast<std::int64_t>(days));
}

std::string TimeOfDayFromUnixTime(double seconds, long utcOffsetSeconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13) return {};
  const double local = seconds + static_cast<double>(utcOffsetSeconds);
  const auto inDay = static_cast<long>(local - std::floor(local / 86400.0) * 86400.0);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

std::int64_t UnixTimeOfDay(int day) {
  return DaysFromCivil(day / 10000, day / 100 % 100, day % 100) * 86400;
}

int ParseDay(std::string_view text) {
  const int year = Digits(text, 0, 4);
  if (year < 0) return 0;
  if (text.size() >= 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
    const int month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (month < 0 || day < 0) return 0;
    if (text.size() > 10 && IsDigit(text[10])) return 0;
    return MakeDay(year, month, day);
  }
  const int month = Digits(text, 4, 2), day = Digits(text, 6, 2);
  if (month < 0 || day < 0 || (text.size() > 8 && IsDigit(text[8]))) return 0;
  return MakeDay(year, month, day);
}

std::string IsoDay(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return text;
}

std::string CompactDay(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", day);
  return text;
}

}  // namespace tarvex
