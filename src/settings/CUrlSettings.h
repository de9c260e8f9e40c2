#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace tarvex {

class DataFolder;
struct SettingsAccess;

// The user-specified download URLs of "\Web-URL.txt". Each row is a part 1 and a part 2; a
// request is part 1 + symbol + part 2. The file holds seventeen fields, each preceded by the
// marker "dUz4,"; the dialog edits the first six and the others are carried through unchanged.
class CUrlSettings {
 public:
  static constexpr std::size_t kFieldCount = 17;
  static constexpr std::size_t kShownFields = 6;
  static constexpr const char* kMarker = "dUz4,";
  static constexpr const char* kFileName = "\\Web-URL.txt";
  static constexpr std::size_t kReadLimit = 10000;
  static constexpr std::size_t kMaxFieldsTaken = 100;
  static constexpr const char* kDialogTitle = "输入下载股票价格的URL";
  // Field names of the dialog, in field order.
  static constexpr std::array<const char*, kShownFields> kFieldNames = {
      "live-url",       "live-suffix",  "history-url",
      "history-suffix", "intraday-url", "intraday-suffix"};

  using Fields = std::array<std::string, kFieldCount>;

  // Fields of a file text: field k is the text between the k-th and the (k+1)-th marker (the
  // last one runs to the end of the text); at most 100 fields are taken, the first seventeen
  // kept; missing fields are empty.
  static Fields ParseUrlFile(const std::string& text);
  // The file text of the fields: each preceded by the marker. A marker inside a value is left
  // out, so the file always reads back field for field.
  static std::string EncodeUrlFile(const Fields& fields);

  // Reads "\Web-URL.txt" (a missing file gives empty fields).
  void LoadUrls(const DataFolder& folder);
  // Dialog "输入下载股票价格的URL": the six shown fields, filled from the file as it is now. On
  // OK the fields go into memory and the file. True on OK.
  bool EditUrls(const SettingsAccess& access);

  Fields AllFields() const;
  void SetAllFields(const Fields& fields);

  std::string m_liveUrl;
  std::string m_liveSuffix;
  std::string m_historyUrl;
  std::string m_historySuffix;
  std::string m_intradayUrl;
  std::string m_intradaySuffix;
  // Fields 7 to 17: no part of the program reads them.
  std::array<std::string, kFieldCount - kShownFields> m_unused;
};

}  // namespace tarvex
