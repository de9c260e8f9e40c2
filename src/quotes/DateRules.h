#pragma once
#include <string>
#include <string_view>

namespace tarvex {

// Every loader stores a bar's date as day + "-Mon-" + year ("8-Jun-04"). These rules rewrite
// the date texts of the various sources into that form, in place. A text of no known shape is
// left as it came, with its month text unmapped.

// Day-month-year with dashes (left alone) or year-month-day with dashes ("2004-6-8" becomes
// "8-Jun-2004"; the year keeps its four digits).
void NormaliseDashed(std::string& text);
// Month/day/year ("6/8/2004" becomes "8-Jun-04").
void NormaliseSlashed(std::string& text);
// Digits only, year first ("040608" or "20040608" become "08-Jun-04").
void NormalisePlain(std::string& text);
// Two-digit fields at fixed places, month first ("06/08/04" becomes "08-Jun-04").
void NormaliseFixed(std::string& text);

// The rule for a date field of a comma-separated history: dashed, else slashed, else plain.
void NormaliseHistoryDate(std::string& text);

// "-Jan-" for "1" or "01" up to "-Dec-" for "12"; any other text is returned unchanged.
std::string MonthText(std::string_view month);

// 1 for "Jan" up to 12 for "Dec" (any letter case); 0 for any other text.
int MonthNumber(std::string_view name);
// The four-digit year of a two-digit one: from 50 on the 1900s, below the 2000s.
int FullYear(int twoDigitYear);

// A calendar day held as the number yyyymmdd (20040608), as the readers of users' histories
// give it. False, and `day` untouched, when year, month and day name no real day.
bool MakeDayNumber(int year, int month, int dayOfMonth, int& day);
// Whether a date with slashes and the year last gives the month first (06/08/2004 is 8 June)
// or the day first (08/06/2004 is 8 June).
enum class SlashOrder { kMonthFirst, kDayFirst };
// Reads the date of a history row: 2004-06-08, 2004/06/08, 2004.06.08, 20040608, 040608,
// 06/08/2004 and 06/08/04 (in `order`), 08.06.2004, 8-Jun-04 and 08-Jun-2004. Months and days
// may have one digit; a time after a blank or a "T" is ignored. False for anything else.
bool ParseRowDate(std::string_view text, SlashOrder order, int& day);
// Whether a text has the shape of a date that ParseRowDate reads (digits in one of its forms,
// a month name in the dashed one), whether or not it names a real day: 2019-02-30 has it, "null"
// has not.
bool HasDateShape(std::string_view text);
// What a date with slashes and the year last says about its order: kDayFirst when its first
// number cannot be a month, kMonthFirst when its second cannot be a day of a month; false when
// it says neither (both 12 or less, or another form).
bool RevealsSlashOrder(std::string_view text, SlashOrder& order);
struct LocalDateTime;
// The day of a local date and time as the number yyyymmdd.
int DayNumberOf(const LocalDateTime& when);

// A day as the series stores it: two-digit day, month abbreviation, two-digit year (08-Jun-04).
std::string SeriesDate(int day);
// A day as ISO text (2004-06-08).
std::string IsoDate(int day);

}  // namespace tarvex
