#pragma once
#include <array>
#include <string>

#include "core/AnalysisPane.h"
#include "settings/SettingsAccess.h"

namespace tarvex {

inline constexpr const char* kOptionsFile = "\\Options450.txt";

// The standing choices of the Options dialog, kept by the document for its lifetime.
class COptionsDlg {
 public:
  static constexpr int kFieldCount = 14;
  // Field numbers of the texts that other components read.
  static constexpr int kParameterSet = 0;
  static constexpr int kEodPath = 1;
  static constexpr int kIntradayPath = 2;
  static constexpr int kHistPath = 3;
  static constexpr int kBars = 4;
  static constexpr int kQuotes = 5;
  static constexpr int kOnline = 6;
  static constexpr int kHistSource = 7;
  static constexpr int kLatestSource = 8;
  static constexpr int kIntradaySource = 9;
  static constexpr int kUnused = 10;     // not shown; written back as read
  static constexpr int kUrlChoice = 11;  // not editable in the dialog
  static constexpr int kTimeFrame = 12;
  // How stored histories are adjusted for their splits and dividends; empty in files written
  // before it existed, which read as the default.
  static constexpr int kPriceAdjustment = 13;

  // The 14 field texts of "\Options450.txt" (field 10 is carried through unchanged).
  std::array<std::string, kFieldCount> texts;
};

// The price adjustments of stored histories, as the dialog names them.
inline constexpr const char* kSplitAdjusted = "Split-adjusted";
inline constexpr const char* kRawPrices = "Raw";
inline constexpr const char* kTotalReturn = "Total return";
// "Specified File Path 1" to "4" name the four end-of-day file-path slots.
inline constexpr const char* kSpecifiedFilePath = "Specified File Path ";

// The fields of "\Options450.txt" as read, before they are decoded.
using OptionsRecord = std::array<std::string, kMaxParams>;

// Reads "\Options450.txt" into the Options texts and `fields`; without a record both take the
// dialog's defaults and the result is false.
bool ReadOptions(const DataFolder& folder, COptionsDlg& options, OptionsRecord& fields);
// Whether `choice` is an entry of the dialog's list for field `field`.
bool IsOptionChoice(int field, int choice);
// Options dialog over `options`; on OK its texts follow the dialog and the file is written.
// Returns true when the file was written.
bool EditOptions(const SettingsAccess& access, COptionsDlg& options);
// Writes `options`' texts with field `field` set to entry `choice` of the dialog's list for it
// ("200 Data", "Specified File Path 2"). False when there is no such entry or, after the write
// failure's message, when the file could not be written.
bool SaveOptionChoice(const SettingsAccess& access, const COptionsDlg& options, int field,
                      int choice);

}  // namespace tarvex
