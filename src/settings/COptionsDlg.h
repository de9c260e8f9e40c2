#pragma once
#include <array>
#include <string>

namespace tarvex {

class CZorvanDoc;

// The standing choices of the Options dialog, kept by the document for its lifetime.
class COptionsDlg {
 public:
  // The 13 field texts of "\Options450.txt" (field 10 is carried through unchanged).
  std::array<std::string, 13> texts;
};

// Reads "\Options450.txt" into the document's Options texts and decodes them into its settings.
void LoadOptions(CZorvanDoc& doc);
// Options dialog: load, show, and on OK write the file.
bool EditOptions(CZorvanDoc& doc);

}  // namespace tarvex
