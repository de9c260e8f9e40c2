#pragma once
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tarvex::test {

// The fields of the record in a data-folder file, split independently of the reader under test:
// everything after the marker, cut at each comma. A file without marker gives no fields.
inline std::vector<std::string> RecordFields(const TempDataFolder& folder,
                                             const std::string& file) {
  const std::string bytes = folder.Read(file);
  const std::string marker = "qBn46PuV,";
  const std::size_t at = bytes.find(marker);
  std::vector<std::string> fields;
  if (at == std::string::npos) return fields;
  std::size_t start = at + marker.size();
  for (std::size_t comma; (comma = bytes.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(bytes.substr(start, comma - start));
  return fields;
}

// The 13 texts of "\Options450.txt" as a file without record gives them.
inline const std::vector<std::string>& DefaultOptionTexts() {
  static const std::vector<std::string> texts = {"Parameter Set 1",
                                                 "K-Q\\EOD\\",
                                                 "K-Q\\INTRADAY\\",
                                                 "K-Q\\HIST\\",
                                                 "400 Data",
                                                 "Hist. and Delayed Quotes",
                                                 "Online",
                                                 "Data Source 1",
                                                 "Data Source 1",
                                                 "Data Source 1",
                                                 "",
                                                 "URL 1",
                                                 "Daily",
                                                 "Split-adjusted"};
  return texts;
}

// A record as written by hand: marker and comma-terminated fields, no length prefix.
inline std::string HandRecord(const std::vector<std::string>& fields) {
  std::string text = "qBn46PuV,";
  for (const auto& f : fields) text += f + ",";
  return text;
}

}  // namespace tarvex::test
