#include "settings/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/Files.h"

namespace tarvex {

namespace {

// What a SettingsReadOnce of this thread has seen: the paths resolved, and the bytes read of
// each file (by path and read limit; none when it could not be read).
struct SettingsSeen {
  std::set<std::string> resolved;
  std::map<std::pair<std::string, std::size_t>, std::optional<std::string>> texts;
};
thread_local SettingsSeen* tSeen = nullptr;

}  // namespace

SettingsReadOnce::SettingsReadOnce() : outermost_(tSeen == nullptr) {
  if (outermost_) tSeen = new SettingsSeen;
}

SettingsReadOnce::~SettingsReadOnce() {
  if (!outermost_) return;
  delete tSeen;
  tSeen = nullptr;
}

std::string ResolveDataPath(const DataFolder& folder, const std::string& name) {
  std::string path = folder.File(name);
  if (tSeen && tSeen->resolved.contains(path)) return path;
  MakeDirectory(folder.Path());
  CreateEmptyFile(path);
  if (tSeen) tSeen->resolved.insert(path);
  return path;
}

bool ParseSettingsFields(const std::string& text, std::size_t capacity, std::size_t firstIndex,
                         std::span<std::string> fields, const SettingsReadRules& rules) {
  // The marker is looked for past any zero byte before it: a length prefix holds zero bytes
  // for some lengths (255, multiples of 256, every 7-byte prefix). After the marker the text ends
  // at its first zero byte, as the reader's zero-filled buffer does.
  const std::string_view all(text);
  const std::size_t marker = all.find(kSettingsMarker);
  if (marker == std::string_view::npos) return false;
  const std::size_t zero = all.find('\0', marker);
  const std::string_view view = all.substr(0, zero);
  std::size_t cursor = marker + std::strlen(kSettingsMarker) - 1;  // on the marker's comma
  for (std::size_t k = 0; k < capacity; ++k) {
    const std::size_t comma = view.find(',', cursor + 1);
    if (comma == std::string_view::npos) break;
    std::string_view raw = view.substr(cursor + 1, comma - cursor - 1);
    if (raw.size() > rules.scratchSize) raw = raw.substr(0, rules.scratchSize);
    const std::size_t index = firstIndex + k;
    if (index < fields.size()) {
      std::string& field = fields[index];
      field.clear();
      for (char c : raw)
        if (!(rules.removeSpaces && c == ' ')) field += c;
    }
    cursor = comma;
  }
  return true;
}

bool ReadSettingsFields(const std::string& path, std::size_t capacity, std::size_t firstIndex,
                        std::span<std::string> fields, const SettingsReadRules& rules) {
  if (tSeen) {
    auto [at, added] = tSeen->texts.try_emplace({path, rules.readLimit});
    if (added) {
      std::string text;
      if (ReadFilePrefix(path, rules.readLimit, text)) at->second = std::move(text);
    }
    return at->second && ParseSettingsFields(*at->second, capacity, firstIndex, fields, rules);
  }
  std::string text;
  if (!ReadFilePrefix(path, rules.readLimit, text)) return false;
  return ParseSettingsFields(text, capacity, firstIndex, fields, rules);
}

std::string EncodeSettingsRecord(std::span<const std::string> fields) {
  std::string body = kSettingsMarker;
  for (const auto& f : fields) {
    // A comma or a zero byte inside a value would shift or cut every later field when the
    // record is read back, so neither is written.
    for (char c : f)
      if (c != ',' && c != '\0') body += c;
    body += ',';
  }
  std::string out;
  const std::size_t n = body.size();
  if (n < 255) {
    out += static_cast<char>(n);
  } else if (n < 0xFFFE) {
    out += static_cast<char>(0xFF);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
  } else {
    out += static_cast<char>(0xFF);
    out += static_cast<char>(0xFF);
    out += static_cast<char>(0xFF);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
  }
  return out + body;
}

bool WriteSettingsRecord(const std::string& path, std::span<const std::string> fields) {
  return WriteFileAtomic(path, EncodeSettingsRecord(fields));
}

double ParseReal(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  double v = std::strtod(p, &end);
  if (end == p || !std::isfinite(v)) return 0.0;
  return v;
}

int ParseInt(const std::string& text) {
  double v = std::trunc(ParseReal(text));
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace tarvex
