#include "quotes/DateRules.h"

#include <array>

#include "platform/Text.h"

namespace tarvex {

namespace {

// Substring that never reads past the end: positions beyond the text give an empty piece.
std::string Piece(const std::string& text, std::size_t pos, std::size_t count) {
  if (pos >= text.size()) return {};
  return text.substr(pos, count);
}

std::string LastTwo(const std::string& text) {
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

}  // namespace

std::string MonthText(std::string_view month) {
  static constexpr std::array<const char*, 12> kNames = {"-Jan-", "-Feb-", "-Mar-", "-Apr-",
                                                         "-May-", "-Jun-", "-Jul-", "-Aug-",
                                                         "-Sep-", "-Oct-", "-Nov-", "-Dec-"};
  int number = 0;
  if (month.size() == 1 && month[0] >= '1' && month[0] <= '9') {
    number = month[0] - '0';
  } else if (month.size() == 2 && month[0] == '0' && month[1] >= '1' && month[1] <= '9') {
    number = month[1] - '0';
  } else if (month == "10" || month == "11" || month == "12") {
    number = 10 + (month[1] - '0');
  }
  if (number == 0) return std::string(month);
  return kNames[static_cast<std::size_t>(number - 1)];
}

void NormaliseDashed(std::string& text) {
  if (Piece(text, 0, 4).find('-') != std::string::npos) return;  // already day first
  const std::string year = Piece(text, 0, 4);
  const std::size_t dash = text.find('-');
  const std::string month =
      dash == std::string::npos ? std::string() : RemoveChar(Piece(text, dash + 1, 2), '-');
  const std::string day = RemoveChar(LastTwo(text), '-');
  text = day + MonthText(month) + year;
}

void NormaliseSlashed(std::string& text) {
  const std::string year = LastTwo(text);
  const std::string month = RemoveChar(Piece(text, 0, 2), '/');
  const std::size_t slash = text.find('/');
  const std::string day =
      slash == std::string::npos ? std::string() : RemoveChar(Piece(text, slash + 1, 2), '/');
  text = day + MonthText(month) + year;
}

void NormalisePlain(std::string& text) {
  if (text.size() < 2) return;
  // Up to seven characters the year has two digits (040608); from eight on it has four.
  const std::size_t yearAt = text.size() <= 7 ? 0 : 2;
  const std::string year = Piece(text, yearAt, 2);
  const std::string month = Piece(text, yearAt + 2, 2);
  const std::string day = LastTwo(text);
  text = day + MonthText(month) + year;
}

void NormaliseFixed(std::string& text) {
  if (text.size() < 2) return;
  const std::string month = Piece(text, 0, 2);
  const std::string day = Piece(text, 3, 2);
  const std::string year = LastTwo(text);
  text = day + MonthText(month) + year;
}

void NormaliseHistoryDate(std::string& text) {
  if (text.find('-') != std::string::npos)
    NormaliseDashed(text);
  else if (text.find('/') != std::string::npos)
    NormaliseSlashed(text);
  else
    NormalisePlain(text);
}

}  // namespace tarvex
