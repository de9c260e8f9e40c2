#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace tarvex {

class AnalysisPane;

// Helpers the quote readers share to read raw quote text safely.

// The text held in a pane's download buffer: up to its first zero byte, never beyond the
// buffer (a binary file ends its text at its first zero byte).
std::string_view BufferText(const AnalysisPane& pane);

// Decimal conversion of a quote field as the readers use it: leading blanks skipped, text that
// is not a number gives 0, and so do infinities and NaN (they would poison every indicator).
// Only the first 64 characters of a field are looked at.
double QuoteNumber(std::string_view field);

// Strict decimal conversion of a field of a user's history: blanks and one pair of double
// quotes around it are dropped, and the whole rest must be a finite number ("12.5", "1e6";
// "12,5" too when `decimalComma`). False for anything else ("null", "", "12abc").
bool ReadNumberField(std::string_view field, bool decimalComma, double& value);

// The text without blanks (spaces and tabs).
std::string WithoutBlanks(std::string_view text);

// Today's date texts as the end-of-day files name them: two digits each.
std::string TwoDigits(int value);

}  // namespace tarvex
