#pragma once
// Reading the JSON answers of the providers (for the adapters' parsers only). Parsing never
// throws: an answer that is no JSON, nests deeper than any provider's answer or is cut off gives
// nullopt, and every lookup of a member that is missing or of another type gives nothing.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::providers {

using Json = nlohmann::json;

std::optional<Json> ParseJsonAnswer(std::string_view body);

// The member of an object, or nullptr when the value is no object or has no such member.
const Json* Member(const Json& object, std::string_view key);
// A number, or a text holding a number as some providers write them ("125.2500"); nullopt for
// null, "NA", a missing member and anything that is not finite.
std::optional<double> NumberOf(const Json* value);
std::optional<double> NumberAt(const Json& object, std::string_view key);
// A text member, or empty.
std::string TextAt(const Json& object, std::string_view key);

}  // namespace tarvex::providers
