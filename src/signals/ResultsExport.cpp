#include "signals/ResultsExport.h"

#include <array>
#include <type_traits>
#include <vector>

#include "core/AnalysisPane.h"
#include "core/IndicatorTable.h"
#include "indicators/IndicatorOutputs.h"
#include "indicators/IndicatorSet.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"
#include "signals/SignalInputs.h"
#include "signals/SignalTable.h"

namespace tarvex {

namespace {

constexpr int kDataRows = 390;

// The columns before the numbers: the signal table's two, the bar's number and its date.
constexpr const char* kLeadingHeads = "Item1,Item2,No.,Date";

// A column of numbers: its head and the line it shows, from the series or the indicator set
// (none: an empty field).
struct Column {
  const char* head;
  const Line* line;
};

// The volume and its averages belong to no indicator: their block follows MA's columns.
constexpr IndicatorId kVolumeBlockAfter = IndicatorId::Ma;
constexpr std::array<const char*, 4> kVolumeAverageHeads = {"Vol_MA.a", "Vol_MA.b", "Vol_MA.c",
                                                            "Vol_MA.d"};

void AddVolumeBlock(std::vector<Column>& columns, const SignalInputs& run) {
  const auto& averages = run.indicators.averages.volMa;
  static_assert(std::tuple_size_v<std::decay_t<decltype(averages)>> == kVolumeAverageHeads.size());
  columns.push_back({"Volume", &run.quotes.volume});
  for (std::size_t k = 0; k < averages.size(); ++k)
    columns.push_back({kVolumeAverageHeads[k], &averages[k]});
}

// The bar's prices, then each indicator's exported lines in the order of the signal rows.
std::vector<Column> NumberColumns(const SignalInputs& run) {
  const auto& q = run.quotes;
  std::vector<Column> columns = {
      {"Open", &q.open}, {"High", &q.high}, {"Low", &q.low}, {"Close", &q.adjClose}};
  for (IndicatorId id : SignalRowOrder()) {
    for (const IndicatorOutput& output : OutputsOf(id))
      columns.push_back({output.column, output.line ? &output.line(run.indicators) : nullptr});
    if (id == kVolumeBlockAfter) AddVolumeBlock(columns, run);
  }
  return columns;
}

std::string Header(const std::vector<Column>& columns) {
  std::string header = kLeadingHeads;
  for (const Column& column : columns) {
    header += ',';
    header += column.head;
  }
  return header;
}

// A number as a standard text stream writes it by default.
void AppendNumber(std::string& out, double value) {
  out += ',';
  out += Format("%g", value);
}

void AppendRow(std::string& out, const SignalInputs& run, const SignalTable& table,
               const std::vector<Column>& columns, int i) {
  out += table.names[i];
  out += ',';
  out += table.values[i];
  out += ',';
  out += std::to_string(i + 1);
  out += ',';
  out += run.quotes.dates[i];
  for (const Column& column : columns) {
    if (column.line)
      AppendNumber(out, (*column.line)[i]);
    else
      out += ',';
  }
  out += '\n';
}

}  // namespace

std::string FormatResults(const SignalInputs& run) {
  SignalTable table;
  table.Build(run);
  const std::vector<Column> columns = NumberColumns(run);
  std::string out = Header(columns);
  out += '\n';
  for (int i = 0; i < kDataRows; ++i) AppendRow(out, run, table, columns, i);
  return out;
}

std::string WriteResults(const DataFolder& folder, const SignalInputs& run) {
  const std::string bytes = Utf8ToGbk(FormatResults(run));
  const std::string path = ResolveDataPath(folder, "\\results.txt");
  if (!WriteReportFile(path, bytes)) return {};
  return bytes;
}

}  // namespace tarvex
