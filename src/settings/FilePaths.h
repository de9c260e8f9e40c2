#pragma once
#include <array>
#include <string>

#include "core/IndicatorTable.h"
#include "settings/SettingsAccess.h"

namespace tarvex {

// File-path files "\FilePath" + key + ".txt": key "1".."4" (end-of-day slots), "Intra", "HIST".
// Each holds a prefix and a suffix that surround the date ("yymmdd") or the symbol of a quote
// file; the prefix is the user's own folder and may be any path.

// Whether `key` names one file-path file.
bool IsFilePathKey(const std::string& key);
// The prefix and suffix of a file-path file (each empty when absent), and whether both were
// present.
struct FilePathRecord {
  std::string prefix;
  std::string suffix;
  bool complete = false;
};
FilePathRecord ReadFilePath(const DataFolder& folder, const std::string& key);
// Dialog "设定每日股价文件路径" (keys "1".."4"), "设定分时股价文件路径" ("Intra") or
// "设定历史股价文件路径" ("HIST"): fields "prefix" and "suffix" around the fixed middle label,
// filled with `shown`. On OK writes the file. True when it was written.
bool EditFilePath(const SettingsAccess& access, const std::string& key,
                  const FilePathRecord& shown);

// The indicators optimised when "\AIObool.txt" holds no record, and a new document's selection:
// one flag per indicator in the summary order (1 = optimise).
inline constexpr std::array<int, kBackTestedIndicators> kDefaultOptimiseFlags = {
    1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};

using OptimiseFlags = std::array<int, kBackTestedIndicators>;
// The indicator selection saved in "\AIObool.txt", in the summary order (1 = optimise);
// kDefaultOptimiseFlags when none is saved.
OptimiseFlags SavedOptimiseFlags(const DataFolder& folder);

// Dialog "Indicator Optimization" over "\AIObool.txt": a check box per indicator in the summary
// order, named by the indicator's dialog name ("bbi", "ma", "ita", ...). On OK the flags go
// into `flags` and the file. True on OK.
bool SelectOptimisedIndicators(const SettingsAccess& access, OptimiseFlags& flags);

// "\MAIO.txt": the bar counts of the Multi-AIO run. Loading fills `counts` (the six standard
// counts when none of the first seven exceeds 1).
using MultiAioCounts = std::array<int, 40>;
void LoadMultiAioCounts(const DataFolder& folder, MultiAioCounts& counts);
// Dialog "Multi-AIO": fields "count-1" to "count-8". On OK writes the file. True on OK.
bool EditMultiAioCounts(const SettingsAccess& access, MultiAioCounts& counts);

}  // namespace tarvex
