#include "quotes/QuoteText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/AnalysisPane.h"
#include "platform/Text.h"
#include "settings/SettingsFile.h"

namespace tarvex {

std::string_view BufferText(const AnalysisPane& pane) {
  const std::vector<char>& buffer = pane.downloadBuffer;
  if (buffer.empty()) return {};
  const void* zero = std::memchr(buffer.data(), '\0', buffer.size());
  const std::size_t length =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.data())
           : buffer.size();
  return std::string_view(buffer.data(), length);
}

double QuoteNumber(std::string_view field) {
  char scratch[65];
  const std::size_t n = field.size() < 64 ? field.size() : 64;
  if (n > 0) std::memcpy(scratch, field.data(), n);
  scratch[n] = '\0';
  const char* p = scratch;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  if (end == p || !std::isfinite(v)) return 0.0;
  return v;
}

bool ReadNumberField(std::string_view field, bool decimalComma, double& value) {
  field = TrimField(field);
  char text[64];
  if (field.empty() || field.size() > sizeof text) return false;
  for (std::size_t i = 0; i < field.size(); ++i)
    text[i] = decimalComma && field[i] == ',' ? '.' : field[i];
  const char* end = text + field.size();
  double parsed = 0.0;
  const auto [stop, error] = std::from_chars(text, end, parsed);
  if (error != std::errc() || stop != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

std::string TwoDigits(int value) {
  // "%2u" from 10 on, "0" + "%1u" below.
  return value >= 10 ? Format("%2u", static_cast<unsigned>(value))
                     : "0" + Format("%1u", static_cast<unsigned>(value < 0 ? 0 : value));
}

}  // namespace tarvex
