#pragma once
#include <string>
#include <string_view>

namespace tarvex {

// Small text helpers every reader shares. Letter case is ASCII only: the texts they compare
// (column names, tickers, file names) are ASCII where case matters.

// The text without blanks, tabs and line ends around it.
std::string_view TrimBlanks(std::string_view text);
// The text without blanks and one pair of double quotes around it ("\"Date\"" gives Date).
std::string_view TrimField(std::string_view text);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tarvex
