#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The small text helpers every reader and writer shares. Letter case is ASCII only: quote
// symbols and codes are ASCII, and GBK bytes (all above 0x7F) must pass through unchanged.

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text with every ASCII letter in upper case.
std::string ToUpper(std::string text);
// The text with every ASCII letter in lower case.
std::string ToLower(std::string text);

// Whether two texts are equal when ASCII letter case is ignored.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Whether the text is one or more ASCII digits and nothing else.
bool AllDigits(std::string_view text);

// The text with every `drop` character removed.
std::string RemoveChar(std::string_view text, char drop);

// The text without the line-break characters (CR, LF) at its end.
std::string_view WithoutLineEnd(std::string_view text);

// The text without blanks, tabs and line ends around it.
std::string_view TrimBlanks(std::string_view text);
// The text without blanks and one pair of double quotes around it ("\"Date\"" gives Date).
std::string_view TrimField(std::string_view text);

// Splits one line at `separator` into views of the line (no copies).
std::vector<std::string_view> SplitFields(std::string_view line, char separator);

// Appends one field of a CSV record: quoted, with inner quotes doubled, when it holds a comma,
// a quote or a line break; as it is otherwise.
void AppendCsvField(std::string& out, std::string_view field);
// Splits CSV text into records of fields. A quoted field may hold commas, doubled quotes and
// line breaks; records end at LF or CRLF, and a last record without a line end counts. False
// when a quoted field is never closed or has text after its closing quote.
bool ParseCsvRecords(std::string_view text, std::vector<std::vector<std::string>>& records);

// A fingerprint of bytes (64-bit FNV-1a) as 16 hexadecimal digits: equal bytes give equal
// fingerprints; it tells whether two copies of a file differ, it protects nothing.
std::string Fingerprint(std::string_view bytes);

// Whether a field read from a quote answer is taken: it holds 1 to `maxLength` characters. A
// longer field is ignored as a whole, never cut.
inline bool Takeable(std::string_view field, std::size_t maxLength) {
  return !field.empty() && field.size() <= maxLength;
}

}  // namespace tarvex
