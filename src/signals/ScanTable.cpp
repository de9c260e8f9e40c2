/*
 * Ranks the entries of a market scan, writes such a table as CSV, reads it back and merges the
 * tables of a scan's shards. RankScanEntries builds every table: ScanTableCsv writes it,
 * ReadScanTableCsv parses the CSV into entries and ranks them again, and MergeScanTables pools the
 * entries of several tables and ranks them again. The identity line comes first and the header
 * line second, and they tie a table to its scan. CsvHeadings, CsvCells and ReadCsvEntry must keep
 * one column order, because each of them walks the columns by position.
 */
#include "signals/ScanTable.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <set>

#include "platform/Text.h"

namespace tarvex {

namespace {

constexpr std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// ---- columns ----

// The CSV names a page heading ("&nbsp;Quote&nbsp;" is Quote).
std::string PlainHeading(std::string_view heading) {
  std::string out(heading);
  // Each pass removes one "&nbsp;" (six characters) until none is left, so "&nbsp;Quote&nbsp;"
  // becomes "Quote".
  for (std::size_t at; (at = out.find("&nbsp;")) != std::string::npos;) out.erase(at, 6);
  return out;
}

// The CSV columns: the rank and position, the row's figures and indicator cells, with the
// optimisation the parameter label, the back-test settings, the gains and the optimised
// parameters, and last the reason a symbol has no row.
std::vector<std::string> CsvHeadings(bool optimised) {
  std::vector<std::string> headings = {"Rank", "Position"};
  for (const char* heading : SummaryRow::kFigureHeadings) headings.push_back(PlainHeading(heading));
  for (IndicatorId id : kSummaryOrder) headings.push_back(PlainHeading(RowOf(id).summaryHead));
  // The optimisation adds four columns of settings, then one gain column and one parameters column
  // per summary indicator. This layout must match CsvCells and ReadCsvEntry exactly.
  if (optimised) {
    for (const char* heading : {"Parameters", "Quotes", "Price", "Side"})
      headings.push_back(heading);
    for (IndicatorId id : kSummaryOrder)
      headings.push_back(PlainHeading(RowOf(id).summaryHead) + " gain %");
    for (IndicatorId id : kSummaryOrder)
      headings.push_back(PlainHeading(RowOf(id).summaryHead) + " parameters");
  }
  headings.push_back("Reason");
  return headings;
}

// The cells of one CSV row after the rank, in the order of CsvHeadings.
std::vector<std::string> CsvCells(const ScanEntry& entry, const ScanTable& table) {
  // The rank is not a cell here: AppendCsvRecord writes it as the record's first field, so the
  // same cells serve ranked and unread rows.
  std::vector<std::string> cells = {std::to_string(entry.position)};
  const SummaryRow& row = entry.row;
  cells.insert(cells.end(), row.figures.begin(), row.figures.end());
  cells.insert(cells.end(), row.indicators.begin(), row.indicators.end());
  if (table.optimised) {
    // Only a symbol with a row was scored. An unread entry leaves the three back-test fields
    // empty, and ReadCsvEntry accepts an empty quotes field for that reason.
    const bool hasRow = entry.reason.empty();
    cells.push_back(row.parameters);
    cells.push_back(hasRow ? std::to_string(table.backTest.quotes) : "");
    cells.push_back(hasRow ? table.backTest.price : "");
    cells.push_back(hasRow ? table.backTest.side : "");
    cells.insert(cells.end(), row.gains.begin(), row.gains.end());
    cells.insert(cells.end(), entry.optimisedParameters.begin(), entry.optimisedParameters.end());
  }
  cells.push_back(entry.reason);
  return cells;
}

void AppendCsvRecord(std::string& out, const std::string& rank,
                     const std::vector<std::string>& cells) {
  AppendCsvField(out, rank);
  for (const std::string& cell : cells) {
    out += ',';
    AppendCsvField(out, cell);
  }
  out += '\n';
}

// A whole number from 1 up, as a position or a number of quotes is written.
bool ParseCount(const std::string& text, int& value) {
  // The limit of nine digits keeps atoi within int range, since 999999999 fits. This accepts 0, so
  // callers that need 1 or more check the value themselves.
  if (!AllDigits(text) || text.size() > 9) return false;
  value = std::atoi(text.c_str());
  return true;
}

// One CSV record back into an entry (the fields after the rank, as CsvCells wrote them) and,
// for a row, the back-test settings it was scored with.
bool ReadCsvEntry(const std::vector<std::string>& fields, bool optimised, ScanEntry& entry,
                  ScanBackTest& backTest) {
  // The caller has checked that the record has as many fields as the header, so every fields[i++]
  // below stays in range.
  std::size_t i = 1;  // the rank is recomputed
  if (!ParseCount(fields[i++], entry.position) || entry.position < 1) return false;
  for (std::string& figure : entry.row.figures) figure = fields[i++];
  for (std::string& indicator : entry.row.indicators) indicator = fields[i++];
  if (optimised) {
    entry.row.parameters = fields[i++];
    const std::string& quotes = fields[i++];
    backTest.price = fields[i++];
    backTest.side = fields[i++];
    // Empty quotes belong to a row without a back-test. Any other text must be a count.
    if (!quotes.empty() && !ParseCount(quotes, backTest.quotes)) return false;
    for (std::string& gain : entry.row.gains) gain = fields[i++];
    for (std::string& text : entry.optimisedParameters) text = fields[i++];
  }
  entry.reason = fields[i];
  // A record without a symbol is not an entry.
  return !entry.Symbol().empty();
}

bool SameBackTest(const ScanBackTest& a, const ScanBackTest& b) {
  return a.quotes == b.quotes && a.price == b.price && a.side == b.side;
}

// ---- identity ----

constexpr std::string_view kIdentityStart = "#scan";

std::string IdentityLine(const ScanIdentity& identity) {
  // For shard 2 of 4 with 100 symbols and the setting ("a", "x"), this gives
  // "#scan;shard=2/4;symbols=100;a=x" and a newline.
  std::string line = std::string(kIdentityStart) + ";shard=" + std::to_string(identity.shard) +
                     "/" + std::to_string(identity.shards) +
                     ";symbols=" + std::to_string(identity.symbols);
  for (const auto& [name, value] : identity.settings) line += ";" + name + "=" + value;
  return line + "\n";
}

bool ReadShardText(std::string_view text, ScanIdentity& identity) {
  // "2/4" gives shard 2 of 4. Both parts must be counts, and the shard must lie in 1..shards.
  const std::size_t slash = text.find('/');
  return slash != std::string_view::npos &&
         ParseCount(std::string(text.substr(0, slash)), identity.shard) &&
         ParseCount(std::string(text.substr(slash + 1)), identity.shards) && identity.shard >= 1 &&
         identity.shard <= identity.shards;
}

// The identity of the first line; false when the line is none.
bool ReadIdentityLine(std::string_view line, ScanIdentity& identity) {
  if (!line.starts_with(kIdentityStart)) return false;
  line.remove_prefix(kIdentityStart.size());
  bool shardSeen = false, symbolsSeen = false;
  // Every part must start with ';' and hold "name=value" with a non-empty name; the value may be
  // empty. Names other than shard and symbols go to settings in the order they appear.
  while (!line.empty()) {
    if (line.front() != ';') return false;
    line.remove_prefix(1);
    // When there is no further ';', find gives npos and min clamps the end to the rest of the
    // line.
    const std::size_t end = std::min(line.find(';'), line.size());
    const std::string_view part = line.substr(0, end);
    line.remove_prefix(end);
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view name = part.substr(0, eq), value = part.substr(eq + 1);
    int count = 0;
    if (name == "shard") {
      shardSeen = ReadShardText(value, identity);
      if (!shardSeen) return false;
    } else if (name == "symbols") {
      symbolsSeen = ParseCount(std::string(value), count);
      if (!symbolsSeen) return false;
      identity.symbols = static_cast<std::size_t>(count);
    } else {
      identity.settings.emplace_back(name, value);
    }
  }
  // A line without both shard and symbols does not identify a scan.
  return shardSeen && symbolsSeen;
}

// The names of the settings in which two identities differ.
std::string DifferentSettings(const ScanIdentity& a, const ScanIdentity& b) {
  std::string names;
  auto add = [&names](const std::string& name) {
    // Names are joined with ", ", and a name the text already holds is not added again.
    if (names.find(name) == std::string::npos) names += (names.empty() ? "" : ", ") + name;
  };
  auto valueIn = [](const ScanIdentity& identity, const std::string& name) -> const std::string* {
    for (const auto& [n, v] : identity.settings)
      if (n == name) return &v;
    return nullptr;
  };
  // First come the settings of a that b lacks or holds with another value, then the settings only
  // b has. The order of the settings plays no part.
  for (const auto& [name, value] : a.settings) {
    const std::string* other = valueIn(b, name);
    if (!other || *other != value) add(name);
  }
  for (const auto& [name, value] : b.settings)
    if (!valueIn(a, name)) add(name);
  return names;
}

std::string TableName(const ScanTable& table, std::size_t k) {
  // Tables without a source are named by their place in the list, counted from 1.
  return table.source.empty() ? "table " + std::to_string(k + 1) : table.source;
}

// Whether the parts are the shards of one scan: the same settings and symbols, every shard of
// the scan exactly once.
bool SameScan(const std::vector<ScanTable>& parts, std::string& error) {
  const ScanIdentity& first = parts[0].identity;
  for (std::size_t k = 1; k < parts.size(); ++k) {
    const ScanIdentity& other = parts[k].identity;
    const std::string settings = DifferentSettings(first, other);
    if (!settings.empty()) {
      error = TableName(parts[k], k) + " was scanned with other settings than " +
              TableName(parts[0], 0) + ": " + settings;
      return false;
    }
    // Shards of one scan must agree on the number of shards and on the scan's symbol count, not
    // only on the settings.
    if (other.shards != first.shards || other.symbols != first.symbols) {
      error = TableName(parts[k], k) + " is a shard of a scan of " +
              std::to_string(other.symbols) + " symbols in " + std::to_string(other.shards) +
              " shards, " + TableName(parts[0], 0) + " of " + std::to_string(first.symbols) +
              " symbols in " + std::to_string(first.shards);
      return false;
    }
  }
  // Indexed by shard number, so slot 0 stays unused. With 3 shards and parts of shards 1, 1 and 3,
  // slot 1 holds 2 and the error reports shard 1 as given twice.
  std::vector<int> seen(static_cast<std::size_t>(first.shards) + 1, 0);
  for (const ScanTable& part : parts) ++seen[static_cast<std::size_t>(part.identity.shard)];
  for (int shard = 1; shard <= first.shards; ++shard) {
    const int times = seen[static_cast<std::size_t>(shard)];
    if (times == 1) continue;
    error = "the table of shard " + std::to_string(shard) + " of " +
            std::to_string(first.shards) + (times == 0 ? " is missing" : " is given twice");
    return false;
  }
  return true;
}

}  // namespace

ScanTable RankScanEntries(std::vector<ScanEntry> entries, bool optimised, ScanBackTest backTest) {
  ScanTable table;
  table.optimised = optimised;
  table.backTest = std::move(backTest);
  // An entry holds some forty texts: the entries are ordered through their indices and each is
  // moved once, into its place in the table.
  std::vector<std::size_t> byPosition(entries.size());
  std::iota(byPosition.begin(), byPosition.end(), std::size_t{0});
  // std::sort is not stable, so entries that share a position end up in an unspecified order.
  std::sort(byPosition.begin(), byPosition.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].position < entries[b].position;
  });
  std::vector<std::size_t> rows;
  // Entries without a row keep position order in unread. The others go to rows, still in position
  // order.
  for (std::size_t k : byPosition) {
    if (entries[k].reason.empty())
      rows.push_back(k);
    else
      table.unread.push_back(std::move(entries[k]));
  }

  // The Advance texts compare byte by byte; their ranks among the distinct texts compare the
  // same way and cost less in a sort that compares every pair.
  auto advance = [&](std::size_t k) -> const std::string& {
    return entries[k].row.figures[SummaryRow::kAdvance];
  };
  std::vector<std::string> distinct;
  // Advance texts are ranked among the distinct values. For "40", "7" and "40" the sorted distinct
  // list is "40", "7", so the keys are 0, 1 and 0: byte order puts "7" above "40".
  for (std::size_t k : rows) distinct.push_back(advance(k));
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<std::size_t> keys;
  for (std::size_t k : rows)
    keys.push_back(static_cast<std::size_t>(
        std::lower_bound(distinct.begin(), distinct.end(), advance(k)) - distinct.begin()));
  // The rows enter in position order, so the exchange sort starts from the scan's own order.
  ExchangeSortHighestFirst(keys, rows, rows.size());
  table.ranked.reserve(rows.size());
  // Each entry with a row is moved exactly once, into its ranked slot.
  for (std::size_t k : rows) table.ranked.push_back(std::move(entries[k]));
  return table;
}

std::string ScanTableCsv(const ScanTable& table) {
  std::string out = IdentityLine(table.identity);
  const std::vector<std::string> headings = CsvHeadings(table.optimised);
  // The header goes through the same writer, with its first heading, "Rank", in the rank slot.
  AppendCsvRecord(out, headings[0], {headings.begin() + 1, headings.end()});
  for (std::size_t m = 1; m <= table.ranked.size(); ++m)
    AppendCsvRecord(out, std::to_string(m), CsvCells(table.ranked[m - 1], table));
  // Unread entries have no rank, so their first field is empty.
  for (const ScanEntry& entry : table.unread) AppendCsvRecord(out, "", CsvCells(entry, table));
  return out;
}

bool ReadScanTableCsv(std::string_view text, ScanTable& table, std::string& error) {
  std::vector<std::vector<std::string>> records;
  if (!ParseCsvRecords(text, records)) {
    error = "a quoted field is not closed";
    return false;
  }
  if (records.empty()) {
    error = "it is empty";
    return false;
  }
  // The table is reset so that a failed read leaves no part of an earlier table in it.
  table = ScanTable();
  ScanIdentity identity;
  // The identity line holds no comma, so it must parse as one field.
  if (records[0].size() != 1 || !ReadIdentityLine(records[0][0], identity)) {
    error = "its first line does not say which scan it is a table of (\"#scan;shard=...\"); "
            "tables of older versions cannot be merged: scan again";
    return false;
  }
  records.erase(records.begin());
  if (records.empty()) {
    error = "it has no header";
    return false;
  }
  // The header alone decides whether the table carries the optimisation columns.
  if (records[0] == CsvHeadings(true))
    table.optimised = true;
  else if (records[0] != CsvHeadings(false)) {
    error = "its second line is not the header of a scan table";
    return false;
  }
  // Every row must be exactly as wide as the header, which is what lets ReadCsvEntry index without
  // checks.
  const std::size_t width = records[0].size();
  std::vector<ScanEntry> entries;
  bool settingsSeen = false;
  for (std::size_t line = 1; line < records.size(); ++line) {
    const auto& fields = records[line];
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    ScanEntry entry;
    ScanBackTest backTest;
    if (fields.size() != width || !ReadCsvEntry(fields, table.optimised, entry, backTest)) {
      error = "line " + std::to_string(line + 2) + " is not a row of a scan table";
      return false;
    }
    // Only entries with a row carry back-test settings, and all of them must match the first one
    // seen.
    if (table.optimised && entry.reason.empty()) {
      if (settingsSeen && !SameBackTest(backTest, table.backTest)) {
        error = "line " + std::to_string(line + 2) + " was scored with other back-test settings";
        return false;
      }
      table.backTest = backTest;
      settingsSeen = true;
    }
    entries.push_back(std::move(entry));
  }
  // The written ranks are ignored and the entries are ranked again. The identity is set afterwards
  // because RankScanEntries returns a fresh table.
  table = RankScanEntries(std::move(entries), table.optimised, table.backTest);
  table.identity = std::move(identity);
  return true;
}

bool MergeScanTables(const std::vector<ScanTable>& parts, ScanTable& merged, std::string& error) {
  if (parts.empty()) {
    error = "no table to merge";
    return false;
  }
  if (!SameScan(parts, error)) return false;
  const bool optimised = parts[0].optimised;
  const ScanBackTest* backTest = nullptr;
  std::vector<ScanEntry> entries;
  for (const ScanTable& part : parts) {
    if (part.optimised != optimised) {
      error = "some tables were scanned with the optimisation and some without";
      return false;
    }
    // Only parts with ranked rows carry a back-test. A part holding only unread symbols takes no
    // part in the comparison.
    if (!part.ranked.empty()) {
      if (backTest && !SameBackTest(*backTest, part.backTest)) {
        error = "the tables were scored with different back-test settings";
        return false;
      }
      backTest = &part.backTest;
    }
    // Entries are copied, because the parts stay with the caller.
    for (const auto* list : {&part.ranked, &part.unread})
      entries.insert(entries.end(), list->begin(), list->end());
  }
  // The positions of the whole scan are 1, 2, 3, ... each in exactly one shard.
  std::vector<int> positions;
  for (const ScanEntry& entry : entries) positions.push_back(entry.position);
  std::sort(positions.begin(), positions.end());
  // Sorted positions must read 1, 2, 3 and so on. For 1, 2, 2 the third value is 2 where 3 is
  // expected, so position 2 is reported as in two tables. For 1, 3 position 2 is reported as
  // missing.
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const int expected = static_cast<int>(k) + 1;
    if (positions[k] == expected) continue;
    error = positions[k] < expected
                ? "position " + std::to_string(positions[k]) + " is in two tables"
                : "position " + std::to_string(expected) +
                      " is in none of the tables: the table of a shard is missing";
    return false;
  }
  const std::size_t symbols = parts[0].identity.symbols;
  // The sequence can be gapless and still end early, so the count is checked against the scan's
  // symbol total.
  if (positions.size() != symbols) {
    error = "the tables hold " + std::to_string(positions.size()) + " of the scan's " +
            std::to_string(symbols) + " symbols";
    return false;
  }
  // When no part has a ranked row, the merged table gets a default back-test.
  merged = RankScanEntries(std::move(entries), optimised, backTest ? *backTest : ScanBackTest());
  merged.identity = parts[0].identity;
  // The merged table stands for the whole scan, shard 1 of 1, with the parts' settings and symbol
  // count.
  merged.identity.shard = merged.identity.shards = 1;
  return true;
}

}  // namespace tarvex
