#pragma once
// What the benchmarks share: a user interface that shows nothing, the built-in parameter files
// and the real histories the project carries (tests/data/quotes).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/ParameterSet.h"

namespace tarvex::bench {

using QuietUserInterface = SilentUserInterface;

// The parameter files as an analysis run loads them; in an empty data folder these are the
// built-in defaults.
inline void LoadParameterFiles(CZorvanDoc& doc) {
  LoadParameterSet(doc);
  LoadExtraParameters(doc);
  LoadBbiWeights(doc);
  LoadOptions(doc);
}

// The folder of the real histories the project carries.
inline std::filesystem::path QuotesDir() {
  return std::filesystem::path(TARVEX_SOURCE_DIR) / "tests" / "data" / "quotes";
}

// The newest `count` complete bars of a real history (oldest first in the file, rows with
// "null" or an empty field left out), stored newest first. False when there are fewer.
inline bool LoadHistory(AnalysisPane& q, const std::string& name, int count) {
  std::ifstream in(QuotesDir() / name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ',')) fields.push_back(f);
    if (fields.size() < 7 || line.find("null") != std::string::npos) continue;
    bool complete = true;
    for (const auto& field : fields) complete = complete && !field.empty();
    if (complete) rows.push_back(fields);
  }
  if (static_cast<int>(rows.size()) < count) return false;
  rows.erase(rows.begin(), rows.end() - count);
  q.ClearSeries();
  for (int i = 0; i < count; ++i) {
    const auto& r = rows[static_cast<std::size_t>(count - 1 - i)];
    q.dates[i] = r[0];
    q.open[i] = std::atof(r[1].c_str());
    q.high[i] = std::atof(r[2].c_str());
    q.low[i] = std::atof(r[3].c_str());
    q.close[i] = q.adjClose[i] = std::atof(r[4].c_str());
    q.volume[i] = std::atof(r[6].c_str());
  }
  q.barCount = count;
  return true;
}

// A fresh scratch folder under the system's temporary folder, named after `prefix` and unique
// to this run, so that benchmarks running at the same time never share one.
inline std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  return pattern;
}

// A document for one benchmark: its own scratch data folder (removed afterwards), a quiet user
// interface, no network, and the built-in parameter files loaded.
struct BenchDocument {
  explicit BenchDocument(const std::string& folderName)
      : scratch(MakeScratchFolder(folderName)), folder(scratch) {
    doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, folder});
    LoadParameterFiles(*doc);
  }
  ~BenchDocument() {
    doc.reset();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  BenchDocument(const BenchDocument&) = delete;
  BenchDocument& operator=(const BenchDocument&) = delete;

  std::string scratch;
  DataFolder folder;
  QuietUserInterface ui;
  SystemClock clock;
  OfflineHttpClient http;
  std::unique_ptr<CZorvanDoc> doc;
};

// Copies the bars of one series into another (the loaders' fields only).
inline void CopyBars(const AnalysisPane& from, AnalysisPane& to) {
  to.ClearSeries();
  to.dates = from.dates;
  to.open = from.open;
  to.high = from.high;
  to.low = from.low;
  to.close = from.close;
  to.adjClose = from.adjClose;
  to.volume = from.volume;
  to.barCount = from.barCount;
}

}  // namespace tarvex::bench
