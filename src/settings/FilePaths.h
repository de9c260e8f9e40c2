#pragma once
#include <array>
#include <string>

#include "core/IndicatorTable.h"

namespace tarvex {

class CZorvanDoc;

// File-path files "\FilePath" + key + ".txt": key "1".."4" (end-of-day slots), "Intra", "HIST".
// Each holds a prefix and a suffix that surround the date ("yymmdd") or the symbol of a quote
// file; the prefix is the user's own folder and may be any path.

// Reads the prefix and suffix (both empty without a record) into the out texts and into the
// document's last-read slot texts; when both fields were present it sets the document's path
// flag to "1" and returns true.
bool LoadFilePath(CZorvanDoc& doc, const std::string& key, std::string& prefix,
                  std::string& suffix);
// Dialog "设定每日股价文件路径" (keys "1".."4"), "设定分时股价文件路径" ("Intra") or
// "设定历史股价文件路径" ("HIST"): fields "prefix" and "suffix" around the fixed middle label.
// On OK writes the file and sets the path flag to "0". True on OK.
bool EditFilePath(CZorvanDoc& doc, const std::string& key);

// The indicators optimised when "\AIObool.txt" holds no record, and a new document's selection:
// one flag per indicator in the summary order (1 = optimise).
inline constexpr std::array<int, kBackTestedIndicators> kDefaultOptimiseFlags = {
    1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};

// The indicator selection saved in "\AIObool.txt", in the order of the document's
// `m_optimiseFlags` (1 = optimise); kDefaultOptimiseFlags when none is saved.
std::array<int, kBackTestedIndicators> SavedOptimiseFlags(const CZorvanDoc& doc);

// Dialog "Indicator Optimization" over "\AIObool.txt": a check box per indicator in the summary
// order, named by the indicator's dialog name ("bbi", "ma", "ita", ...). On OK the flags go
// into the document and the file. True on OK.
bool SelectOptimisedIndicators(CZorvanDoc& doc);

// "\MAIO.txt": the bar counts of the Multi-AIO run. Loading fills `m_multiAioCounts` (the six
// standard counts when none of the first seven exceeds 1).
void LoadMultiAioCounts(CZorvanDoc& doc);
// Dialog "Multi-AIO": fields "count-1" to "count-8". On OK writes the file. True on OK.
bool EditMultiAioCounts(CZorvanDoc& doc);

}  // namespace tarvex
