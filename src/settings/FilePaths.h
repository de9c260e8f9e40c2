#pragma once
#include <array>
#include <string>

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

// The indicator selection saved in "\AIObool.txt", in the order of the document's
// `m_optimiseFlags` (1 = optimise); the default selection when none is saved.
std::array<int, 16> SavedOptimiseFlags(const CZorvanDoc& doc);

// Dialog "Indicator Optimization" over "\AIObool.txt": 16 check boxes ("bbi", "ma", "ita",
// "macd", "so", "rsi", "cci", "dmi", "txi", "roc", "efi", "wms", "ppo", "mfi", "obv", "pvt").
// On OK the flags go into the document and the file. True on OK.
bool SelectOptimisedIndicators(CZorvanDoc& doc);

// "\MAIO.txt": the bar counts of the Multi-AIO run. Loading fills `m_multiAioCounts` (the six
// standard counts when none of the first seven exceeds 1).
void LoadMultiAioCounts(CZorvanDoc& doc);
// Dialog "Multi-AIO": fields "count-1" to "count-8". On OK writes the file. True on OK.
bool EditMultiAioCounts(CZorvanDoc& doc);

}  // namespace tarvex
