#pragma once
#include <string>

namespace tarvex {

class CZorvanDoc;

// File-path files "\FilePath" + key + ".txt": key "1".."4" (end-of-day slots), "Intra", "HIST".
// Reads the prefix and suffix; sets the document's path flag to "1" when both were present.
void LoadFilePath(CZorvanDoc& doc, const std::string& key, std::string& prefix,
                  std::string& suffix);
bool EditFilePath(CZorvanDoc& doc, const std::string& key);

// "\AIObool.txt": which indicators the all-indicator optimisation works on.
bool SelectOptimisedIndicators(CZorvanDoc& doc);
// "\MAIO.txt": the bar counts of the Multi-AIO run.
void LoadMultiAioCounts(CZorvanDoc& doc);
bool EditMultiAioCounts(CZorvanDoc& doc);

}  // namespace tarvex
