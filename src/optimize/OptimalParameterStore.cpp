#include "optimize/OptimalParameterStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "optimize/ParameterOptimiser.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "settings/ParameterSet.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::array<const char*, kOptimalFileCount> kFileNames = {
    "opd.txt",  "opw.txt",  "op1.txt",  "op3.txt",  "op5.txt",   "op10.txt",
    "op15.txt", "op20.txt", "op30.txt", "op60.txt", "op120.txt", "op240.txt"};
constexpr std::array<const char*, kOptimalFileCount> kFileTimeFrames = {
    "daily quotes",  "weekly quotes", "1 min quotes",   "3 min quotes",
    "5 min quotes",  "10 min quotes", "15 min quotes",  "20 min quotes",
    "30 min quotes", "60 min quotes", "120 min quotes", "240 min quotes"};

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kMarkerLength = 3;

int ValidIndex(int index) {
  return index >= 0 && index < kOptimalFileCount ? index : 0;
}

std::string RecordKey(const std::string& upperSymbol) {
  return kRecordMarker + upperSymbol + ",";
}

// A symbol that would break the record layout: it must not hold the marker, a comma, a line
// break or a zero byte.
bool StorableSymbol(const std::string& symbol) {
  if (symbol.empty() || symbol.find(kRecordMarker) != std::string::npos) return false;
  for (char c : symbol)
    if (c == ',' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

void AddFileChoice(DialogModel& model, const std::string& group) {
  DialogField field;
  field.name = "file";
  field.label = "Optimal parameter file";
  field.group = group;
  field.kind = FieldKind::Radio;
  for (int i = 0; i < kOptimalFileCount; ++i) field.choices.push_back(OptimalFileChoiceText(i));
  field.value = "0";  // the first file is selected when the dialog opens
  model.Add(std::move(field));
}

// Reads a file that is about to be rewritten. Refuses files that the read did not reach the end of:
// rewriting them would lose the records beyond the read size.
bool ReadForRewrite(UserInterface& ui, const std::string& path, OptimalFileText& file) {
  file = ReadOptimalFile(path);
  if (file.complete) return true;
  ui.Message("The file " + path + " is larger than " + std::to_string(kOptimalReadStop) +
                   " bytes and was not changed, so that no record in it is lost.");
  return false;
}

std::string RecordLine(const ParameterOptimiser& opt, const std::string& upperSymbol) {
  std::string line = upperSymbol + ",";
  for (const OptimalColumn& column : OptimalColumns())
    line += OptimisedText(opt.results, column) + ",";
  return line + kLineEnd + kRecordMarker;
}

void AppendRecord(std::string& text, const std::string& record) {
  if (text.find(kRecordMarker) == std::string::npos) {
    text += OptimalFileHeader();
    text += kLineEnd;
    text += kRecordMarker;
  } else if (text.size() < kMarkerLength ||
             text.compare(text.size() - kMarkerLength, kMarkerLength, kRecordMarker) != 0) {
    // A file that lost its closing marker (cut short, edited by hand) gets it back first, so
    // that the new record stays a record of its own.
    if (!text.empty() && text.back() != '\n') text += kLineEnd;
    text += kRecordMarker;
  }
  text += record;
}

// Cuts a record of the symbol that no marker closes (the file ended inside it) back to its
// marker, which then closes the file.
void CutUnclosedRecord(std::string& text, const std::string& upperSymbol) {
  const std::size_t at = text.find(RecordKey(upperSymbol));
  if (at == std::string::npos) return;
  if (text.find(kRecordMarker, at + kMarkerLength) != std::string::npos) return;
  text.erase(at + kMarkerLength);
}

// Each indicator's columns in the summary order, then the trailing ones in the same order. A
// column's place among the indicator's optimised parameters is its place among the row's
// columns, which follow the grid's axes and then the parameter the grid also publishes.
std::vector<OptimalColumn> WalkOptimalColumns() {
  std::vector<OptimalColumn> columns;
  for (bool trailing : {false, true})
    for (IndicatorId id : kSummaryOrder) {
      const std::span<const OptimalField> fields = RowOf(id).optimalColumns;
      for (std::size_t k = 0; k < fields.size(); ++k)
        if (fields[k].trailing == trailing)
          columns.push_back({fields[k].field, fields[k].head, id, static_cast<int>(k)});
    }
  return columns;
}

}  // namespace

std::span<const OptimalColumn> OptimalColumns() {
  static const std::vector<OptimalColumn> columns = WalkOptimalColumns();
  return columns;
}

const std::string& OptimalFileHeader() {
  static const std::string header = [] {
    std::string line = "Symbol";
    for (const OptimalColumn& column : OptimalColumns()) {
      line += ',';
      line += column.head;
    }
    return line;
  }();
  return header;
}

const std::string& OptimisedText(const OptimalResults& results, const OptimalColumn& column) {
  const OptimalResults::Row& row =
      results.rows[static_cast<std::size_t>(SummaryRowOf(column.indicator))];
  return row.parameters[static_cast<std::size_t>(column.place)];
}

std::string OptimalFileName(int index) {
  return std::string("\\") + kFileNames[static_cast<std::size_t>(ValidIndex(index))];
}

std::string OptimalFileChoiceText(int index) {
  const auto i = static_cast<std::size_t>(ValidIndex(index));
  return std::string(kFileNames[i]) + " for " + kFileTimeFrames[i];
}

OptimalFileText ReadOptimalFile(const std::string& path) {
  OptimalFileText file;
  // Whole chunks are read until the stop size: that many bytes at most.
  constexpr std::size_t kLimit =
      (kOptimalReadStop + kOptimalReadChunk - 1) / kOptimalReadChunk * kOptimalReadChunk;
  static_assert(kLimit < kOptimalReadBuffer);
  if (!ReadFilePrefix(path, kLimit, file.text)) return file;
  file.exists = true;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  file.complete = !error && size <= static_cast<std::uintmax_t>(file.text.size());
  return file;
}

bool FindOptimalRecord(const std::string& text, const std::string& upperSymbol,
                       std::array<std::string, kOptimalValues>& values) {
  const std::string key = RecordKey(upperSymbol);
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  const std::size_t start = at + key.size();
  const std::size_t end = text.find(kRecordMarker, at + kMarkerLength);
  if (end == std::string::npos) return false;
  // The values are the texts between commas; what follows the last comma (the line end, a
  // carriage return and line feed or a bare line feed alike) is ignored.
  for (auto& value : values) value.clear();
  std::size_t cursor = start;
  for (int k = 0; k < 100; ++k) {
    const std::size_t comma = text.find(',', cursor);
    if (comma == std::string::npos || comma >= end) break;
    if (k < kOptimalValues)
      values[static_cast<std::size_t>(k)] = text.substr(cursor, comma - cursor);
    cursor = comma + 1;
  }
  return true;
}

int RemoveOptimalRecords(std::string& text, const std::string& upperSymbol) {
  const std::string key = RecordKey(upperSymbol);
  // The kept parts are copied once into a new text, rather than erasing each record from the
  // whole text in turn (a file of one symbol's records would be moved once per record).
  std::string kept;
  int removed = 0;
  std::size_t copied = 0;  // text before this position is in `kept` or was removed
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(key, from);
    if (at == std::string::npos) break;
    const std::size_t next = text.find(kRecordMarker, at + kMarkerLength);
    if (next == std::string::npos) break;
    // Keep the text before the record's marker and everything from the next marker on: the
    // neighbours stay separated by exactly one marker.
    kept.append(text, copied, at - copied);
    copied = next;
    from = next;
    ++removed;
  }
  if (removed == 0) return 0;
  kept.append(text, copied, std::string::npos);
  text = std::move(kept);
  return removed;
}

std::string ChooseOptimalFile(ParameterOptimiser& opt, int index) {
  const std::string name = OptimalFileName(index);
  opt.fileLabel = name.substr(1);
  return name;
}

int ChosenOptimalFile(const DialogModel& model) {
  return ValidIndex(ParseInt(model.Value("file")));
}

DialogModel MakeOptimalFileDialog() {
  DialogModel model("Select an optimal parameter file");
  AddFileChoice(model, "Optimal parameter file");
  return model;
}

DialogModel MakeDeleteOptimalDialog() {
  DialogModel model("Delete optimal parameters");
  model.AddText("symbol", "Stock symbol", "Enter a stock symbol");
  AddFileChoice(model, "Select a file");
  return model;
}

bool ApplyStoredOptimalParameters(AnalysisPane& blocks, const std::string& path,
                                  const std::string& symbol) {
  const std::string upper = ToUpper(symbol);
  if (upper.empty() || !FileExists(path)) return false;
  // Applying only reads, so a file beyond the read size is searched in its first part.
  const OptimalFileText file = ReadOptimalFile(path);
  std::array<std::string, kOptimalValues> values;
  if (!FindOptimalRecord(file.text, upper, values)) return false;
  const std::span<const OptimalColumn> columns = OptimalColumns();
  for (std::size_t k = 0; k < std::min(columns.size(), values.size()); ++k)
    if (!values[k].empty()) ParamText(blocks, columns[k].field) = values[k];
  ParseAndCheckParameterSet(blocks);
  return true;
}

bool SaveOptimalParameters(const SettingsAccess& access, ParameterOptimiser& opt) {
  UserInterface& ui = access.ui;
  if (opt.results.symbol.empty()) {
    ui.Message("There is not any optimal parameter to save.");
    return false;
  }
  DialogModel model = MakeOptimalFileDialog();
  if (!ui.RunDialog(model)) return false;
  const std::string symbol = ToUpper(opt.results.symbol);
  if (!StorableSymbol(symbol)) {
    ui.Message("The symbol " + symbol + " cannot be stored in an optimal parameter file.");
    return false;
  }
  const std::string path =
      ResolveDataPath(access.folder, ChooseOptimalFile(opt, ChosenOptimalFile(model)));
  OptimalFileText file;
  if (!ReadForRewrite(ui, path, file)) return false;
  // Every earlier record of the symbol goes, so the new one is the only one and is found.
  RemoveOptimalRecords(file.text, symbol);
  CutUnclosedRecord(file.text, symbol);
  AppendRecord(file.text, RecordLine(opt, symbol));
  if (!WriteFileAtomic(path, file.text)) {
    ui.Message("Optimal parameters of " + symbol + " could not be saved in " + path);
    return false;
  }
  ui.Message("Optimal parameters of " + symbol + " were saved in " + path);
  return true;
}

bool DeleteOptimalParameters(const SettingsAccess& access, ParameterOptimiser& opt) {
  UserInterface& ui = access.ui;
  DialogModel model = MakeDeleteOptimalDialog();
  if (!ui.RunDialog(model)) return false;
  const std::string symbol = ToUpper(model.Value("symbol"));
  if (symbol.empty()) {
    ui.Message("You didn't enter a stock symbol.");
    return false;
  }
  const std::string path = access.folder.File(ChooseOptimalFile(opt, ChosenOptimalFile(model)));
  OptimalFileText file;
  if (FileExists(path) && !ReadForRewrite(ui, path, file)) return false;
  const std::string notFound = "Optimal parameters of " + symbol + " was not found in " + path;
  if (RemoveOptimalRecords(file.text, symbol) == 0) {
    ui.Message(notFound);
    return false;
  }
  if (!WriteFileAtomic(path, file.text)) {
    ui.Message("Optimal parameters of " + symbol + " could not be deleted in " + path);
    return false;
  }
  ui.Message("Optimal parameters of " + symbol + " was deleted in " + path);
  return true;
}

}  // namespace tarvex
