#include "platform/Text.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace tarvex {

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer)
    return std::string(buffer, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

namespace {

// Independent of the process's locale (the desktop sets one from the environment).
char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string ToUpper(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

std::string ToLower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string RemoveChar(std::string_view text, char drop) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != drop) out += c;
  return out;
}

std::string_view WithoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimField(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = TrimBlanks(text.substr(1, text.size() - 2));
  return text;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find(separator, start);
    if (at == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + 1;
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool ParseCsvRecords(std::string_view text, std::vector<std::vector<std::string>>& records) {
  records.clear();
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] == '"') {
      // A quoted field runs to the quote that is not doubled.
      for (++i;; ++i) {
        if (i >= n) return false;
        if (text[i] != '"') {
          field += text[i];
        } else if (i + 1 < n && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      if (i < n && text[i] != ',' && text[i] != '\n' && text.substr(i, 2) != "\r\n") return false;
    } else {
      const std::size_t end = text.find_first_of(",\n", i);
      field.assign(text.substr(i, (end == std::string_view::npos ? n : end) - i));
      i = end == std::string_view::npos ? n : end;
      if (i < n && text[i] == '\n' && !field.empty() && field.back() == '\r') field.pop_back();
    }
    record.push_back(std::move(field));
    field.clear();
    if (i < n && text[i] == '\r') ++i;
    if (i >= n || text[i] == '\n') {
      records.push_back(std::move(record));
      record.clear();
    } else {
      // A comma: another field follows, empty when the text ends here.
      if (i + 1 == n) record.emplace_back();
    }
    ++i;
  }
  if (!record.empty()) records.push_back(std::move(record));
  return true;
}

std::string Fingerprint(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return Format("%016llx", static_cast<unsigned long long>(hash));
}

}  // namespace tarvex
