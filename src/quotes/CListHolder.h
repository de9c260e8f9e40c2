#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "quotes/CListQuoteLoader.h"
#include "quotes/ListRows.h"
#include "quotes/QuoteRequest.h"

namespace tarvex {

class DataFolder;
class UserInterface;

// Takes the holdings of list n's position tracking file into the list's rows; false when the
// file could not be read or created (the caller says so).
using ListPositionTracking = std::function<bool(ListRows& rows, int n)>;

inline constexpr int kListCount = 20;       // "List 1" to "List 20"
inline constexpr int kMaxListEntries = 99;  // entries a list file may hold

// "\List3.csv", "\List10.csv": the file of list n (1 to 20) in the data folder.
std::string ListFileName(int n);
inline constexpr const char* kListNamesFile = "\\ListName.csv";
// The marker before the entries of a list file and before each list name.
inline constexpr const char* kListMarker = "zx7No,";

// A text per list, "List 1" to "List 20".
using ListNames = std::array<std::string, kListCount>;
// The names of the data folder's lists, from "ListName.csv" (missing names are empty).
ListNames ReadListNames(const DataFolder& folder);
// The texts of the list menu: "List k", followed by ": " and the name when it has one.
ListNames ListMenuTexts(const ListNames& names);

// The symbol lists of a document: the list files, the list names, and the 40 slots of the list
// last loaded (label, code and a row of 40 quote texts each).
class CListHolder {
 public:
  // Splits a list entry as the symbol box does: "label(code)" gives both (a label of 1 to 79
  // characters, a code of 2 to 78 characters, else the code is the label); a text without "("
  // is both. A "(" without a later ")" leaves label and code as they were.
  static void SplitEntry(const std::string& text, std::string& label, std::string& code);
  // The entries of a list text: after the marker, the texts between blanks (the text from the
  // marker to its first blank is ignored); empty entries dropped, at most 99 kept.
  static std::array<std::string, 100> ParseEntries(std::string_view text);

  // Loads list n into the slots and fetches its quotes: live snapshots through `listQuotes`
  // when the request is online, the newest end-of-day file otherwise; then the position
  // tracking file through `track`; then the display rows. Returns what the live-quote load had
  // to say, and the entry code it chose (the list command's closing line ends with the note).
  ListQuoteLoad LoadList(const QuoteRequest& request, const QuoteServices& services,
                         CListQuoteLoader& listQuotes, const ListPositionTracking& track, int n);
  // Reads the entries of list n into `m_entries` (a missing file gives no entries).
  void ReadListFile(const DataFolder& folder, int n);
  // Empties entries, labels, raw and display rows.
  void ClearSlots();
  // Fills display row i from raw row i for every slot with a code.
  void FillDisplayRows(bool online);

  // Reads "ListName.csv" into `m_listNames` (missing names are empty).
  void LoadListNames(const DataFolder& folder);
  // The texts of the list menu: "List k", followed by ": " and the name when it has one.
  void ShowListNames();
  // The list-editing command: choose a list, edit its codes and name; on OK the list file and
  // "ListName.csv" are rewritten. Returns true when they were written.
  bool EditLists(UserInterface& ui, const DataFolder& folder);
  // Writes list n as the marker, a blank and `codes`; false when it could not be written.
  static bool WriteListFile(const DataFolder& folder, int n, const std::string& codes);
  bool WriteListNames(const DataFolder& folder) const;

  // The list last loaded (1 to 20); the "Quotes" and refresh commands and the tracking file
  // use it. A new document starts on list 1.
  int m_listNumber = 1;
  std::array<std::string, 100> m_entries;
  std::array<std::string, 100> m_slotLabels;
  ListRows m_slotRows;
  ListRows m_displayRows;
  ListNames m_listNames;
  ListNames m_menuTexts;
};

}  // namespace tarvex
