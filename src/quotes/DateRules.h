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

}  // namespace tarvex
