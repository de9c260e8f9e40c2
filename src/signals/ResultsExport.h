#pragma once
#include <string>

namespace tarvex {

class DataFolder;
struct SignalInputs;

// The whole analysis of a run as "results.txt" in the data folder: a header of 56 names, then
// always 390 rows, one per bar (newest first), with the signal table in the first two columns.
// Returns the bytes written (GBK), or an empty text when the file could not be written; nothing
// is reported to the user either way.
std::string WriteResults(const DataFolder& folder, const SignalInputs& run);

// The file's text (UTF-8) without writing it.
std::string FormatResults(const SignalInputs& run);

}  // namespace tarvex
