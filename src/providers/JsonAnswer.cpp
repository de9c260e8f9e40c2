#include "providers/JsonAnswer.h"

#include <cmath>

#include "providers/ProviderParsing.h"

namespace tarvex::providers {

namespace {

// No provider's answer nests deeper than a few levels; a deeper text is refused before it is
// parsed, so that no input can make the parser or the value's destruction dig deep.
constexpr int kMaxDepth = 32;

bool NestsTooDeep(std::string_view body) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : body) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<Json> ParseJsonAnswer(std::string_view body) {
  if (NestsTooDeep(body)) return std::nullopt;
  Json value = Json::parse(body.begin(), body.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<double> NumberOf(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) {
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
  }
  if (value->is_string()) return ReadNumber(value->get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<double> NumberAt(const Json& object, std::string_view key) {
  return NumberOf(Member(object, key));
}

std::string TextAt(const Json& object, std::string_view key) {
  const Json* value = Member(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace tarvex::providers
