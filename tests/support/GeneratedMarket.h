#pragma once
// A market of any size generated from the real histories the project carries: each symbol is a
// copy of one history, its prices scaled and its newest rows cut off by an amount of its own,
// so that neighbouring symbols differ and copies that differ only in scale tie on every figure
// but the quote. Used by the scan's tests, its benchmark and the tool that writes a market for
// whole-process timing. Nothing here is committed as data: the files are written when needed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvex::market {

// The rows of one history file: its header and its data lines, oldest first.
struct History {
  std::string header;
  std::vector<std::string> rows;
};

inline History ReadHistory(const std::filesystem::path& file) {
  History history;
  std::ifstream in(file);
  std::getline(in, history.header);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) history.rows.push_back(line);
  return history;
}

// The histories of a folder with at least `leastRows` data rows, in name order.
inline std::vector<History> ReadHistories(const std::filesystem::path& folder,
                                          std::size_t leastRows) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<History> histories;
  for (const auto& file : files) {
    History history = ReadHistory(file);
    if (history.rows.size() >= leastRows) histories.push_back(std::move(history));
  }
  return histories;
}

// The symbol of the k-th generated file (from 0).
inline std::string GeneratedSymbol(std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "%06zu.SS", 100000 + k);
  return name;
}

// One data line with its price fields (Open, High, Low, Close, Adj Close) multiplied by
// `scale`; fields that are not numbers ("null") stay as they are.
inline std::string ScaledRow(const std::string& row, double scale) {
  std::stringstream in(row);
  std::string field, out;
  for (int column = 0; std::getline(in, field, ','); ++column) {
    if (column > 0) out += ',';
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    if (column >= 1 && column <= 5 && !field.empty() && *end == '\0') {
      char number[64];
      std::snprintf(number, sizeof number, "%.6f", value * scale);
      out += number;
    } else {
      out += field;
    }
  }
  return out;
}

// Copy `variant` of a history: its prices scaled by one of five factors and its newest rows cut
// by up to rows - leastRows, keeping the `keptRows` rows before the cut.
inline std::string GeneratedFile(const History& history, std::size_t variant, std::size_t leastRows,
                                 std::size_t keptRows) {
  const double scale = 0.5 + 0.25 * static_cast<double>(variant % 5);
  const std::size_t cut = (variant / 5) % (history.rows.size() - leastRows + 1);
  const std::size_t end = history.rows.size() - cut;
  const std::size_t begin = end > keptRows ? end - keptRows : 0;
  std::string text = history.header + "\n";
  for (std::size_t r = begin; r < end; ++r) text += ScaledRow(history.rows[r], scale) + "\n";
  return text;
}

// Writes `count` generated histories as SYMBOL.csv into `folder` (created when missing), each
// of at least `leastRows` rows. Returns the symbols in file-name order, or none when the
// histories folder holds no history that long.
inline std::vector<std::string> WriteMarket(const std::filesystem::path& histories,
                                            const std::filesystem::path& folder, std::size_t count,
                                            std::size_t leastRows = 400,
                                            std::size_t keptRows = 420) {
  const std::vector<History> sources = ReadHistories(histories, leastRows);
  std::vector<std::string> symbols;
  if (sources.empty()) return symbols;
  std::filesystem::create_directories(folder);
  for (std::size_t k = 0; k < count; ++k) {
    const History& history = sources[k % sources.size()];
    const std::string symbol = GeneratedSymbol(k);
    std::ofstream(folder / (symbol + ".csv"))
        << GeneratedFile(history, k / sources.size(), leastRows, keptRows);
    symbols.push_back(symbol);
  }
  return symbols;
}

}  // namespace tarvex::market
