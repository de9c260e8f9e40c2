#pragma once
#include <array>
#include <span>
#include <string>

#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"

namespace tarvex {

class AnalysisPane;
class DialogModel;
class ParameterOptimiser;
struct OptimalResults;
struct SettingsAccess;

// The optimal-parameter store: one plain-text file per bar time frame in the data folder, each
// holding a header line and one record per symbol. A record starts with the marker "Q-V" and
// the symbol in upper case, followed by a comma and the 35 values of the header's columns each
// followed by a comma, and a line end; the file ends with a marker, so that every record is
// closed by the marker of the next one.
inline constexpr int kOptimalFileCount = 12;
inline constexpr const char* kRecordMarker = "Q-V";
inline constexpr int kOptimalValues = 35;
inline constexpr const char* kBestParametersFile = "\\BestParameters.html";

// A whole optimal-parameter file is read into a buffer of this size, in chunks of 10,000 bytes,
// until more than 980,000 bytes have been read.
inline constexpr std::size_t kOptimalReadBuffer = 1000000;
inline constexpr std::size_t kOptimalReadChunk = 10000;
inline constexpr std::size_t kOptimalReadStop = 980000;

// The file of a choice index ("\opd.txt" for 0, "\opw.txt" for 1, "\op1.txt" ... "\op240.txt"
// for 2 to 11; any other index means "\opd.txt") and the text of its radio button.
std::string OptimalFileName(int index);
std::string OptimalFileChoiceText(int index);

// Where each of the 35 values of a record lives: its head, its ParameterSet field and the
// result-table cell of the optimiser (150 + 50 * position + back-test row).
struct OptimalColumn {
  Param field;
  const char* head;
  IndicatorId indicator;
  int place;  // among the indicator's optimised parameters
};
// The columns of a record, walked from the indicator table: each indicator's columns in the
// summary order, then the trailing ones (TXI3, TXI4).
std::span<const OptimalColumn> OptimalColumns();
// The file's header line (without its line end): "Symbol" and the columns' heads.
const std::string& OptimalFileHeader();
// The optimised text of a column in an optimisation's results.
const std::string& OptimisedText(const OptimalResults& results, const OptimalColumn& column);

// What reading a whole file gave: its text (at most the read size) and whether the file ended
// within that size. `exists` is false when the file could not be opened.
struct OptimalFileText {
  bool exists = false;
  bool complete = true;
  std::string text;
};
OptimalFileText ReadOptimalFile(const std::string& path);

// The values of the symbol's record in a file's text (the record must be closed by a following
// marker); false when there is none.
bool FindOptimalRecord(const std::string& text, const std::string& upperSymbol,
                       std::array<std::string, kOptimalValues>& values);

// The file text without every closed record of the symbol: each is cut out so that exactly one
// marker separates its neighbours. Returns how many records were removed.
int RemoveOptimalRecords(std::string& text, const std::string& upperSymbol);

// Makes `index` the chosen file: sets the optimiser's `fileLabel` ("opd.txt") and returns the
// file name ("\opd.txt").
std::string ChooseOptimalFile(ParameterOptimiser& opt, int index);

// Overlays the values stored for `symbol` in the optimal-parameter file at `path` on the
// ParameterSet of the parameter blocks and checks it again. True when the file held a record of
// the symbol.
bool ApplyStoredOptimalParameters(AnalysisPane& blocks, const std::string& path,
                                  const std::string& symbol);

// "Save Optimal Parameters": asks for the file and stores the optimiser's last results of its
// symbol in it, replacing the symbol's record. Returns true when the file was written.
bool SaveOptimalParameters(const SettingsAccess& access, ParameterOptimiser& opt);

// "Delete Optimal Parameters": asks for the symbol and the file. Returns true when a record was
// deleted.
bool DeleteOptimalParameters(const SettingsAccess& access, ParameterOptimiser& opt);

// The dialogs (for the command-line front end and tests), and the file index a dialog's choice
// names (any other value: the first file).
DialogModel MakeOptimalFileDialog();
DialogModel MakeDeleteOptimalDialog();
int ChosenOptimalFile(const DialogModel& model);

}  // namespace tarvex
