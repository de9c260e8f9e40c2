#pragma once
// Dates as the providers write them and as the bars carry them (yyyymmdd numbers).
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// Days since 1970-01-01 of a civil date, and back. Valid for years 1 to 9999.
std::int64_t DaysFromCivil(int year, int month, int day);
int DayFromDays(std::int64_t days);  // yyyymmdd

// Whether a yyyymmdd number is a date that exists (years 1900 to 2200).
bool IsRealDay(int day);

// The local date (yyyymmdd) of a Unix time in seconds at a fixed UTC offset in seconds; 0 for
// a time outside the years 1900 to 2200.
int DayFromUnixTime(double seconds, long utcOffsetSeconds);
// The local time of day ("HH:MM:SS") of a Unix time at a fixed UTC offset.
std::string TimeOfDayFromUnixTime(double seconds, long utcOffsetSeconds);
// Seconds since 1970-01-01 00:00 UTC of the start of a day.
std::int64_t UnixTimeOfDay(int day);

// Reads the date at the start of a text: "2023-01-03", "2023/01/03" or "20230103", and
// "2023-01-03T00:00:00.000Z" or "2023-01-03 15:00:00" (the date part; the time is ignored).
// 0 when the text starts with no real date.
int ParseDay(std::string_view text);

// "2023-01-03", as the providers' queries write dates.
std::string IsoDay(int day);
// "20230103"
std::string CompactDay(int day);

}  // namespace tarvex
