#pragma once
#include <array>
#include <string>

namespace tarvex {

class CZorvanDoc;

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

// Reads "\Options450.txt" into the document's Options texts and decodes them into its settings.
void LoadOptions(CZorvanDoc& doc);
// Options dialog: load, show, and on OK write the file. Returns true when the file was written.
bool EditOptions(CZorvanDoc& doc);
// A choice command's change of one Options field to entry `choice` of the dialog's list for it
// ("200 Data", "Specified File Path 2"): the file as it stands (or the defaults) with that field
// replaced is written, so that the choice lasts beyond the next analysis run and the dialog
// shows it, and the document's settings follow at once. False, after the write failure's
// message, when the file could not be written; the document then keeps what the file holds.
bool SaveOptionChoice(CZorvanDoc& doc, int field, int choice);

}  // namespace tarvex
