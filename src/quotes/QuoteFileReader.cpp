#include "quotes/QuoteFileReader.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/AnalysisPane.h"
#include "platform/UserInterface.h"
#include "quotes/DateRules.h"
#include "quotes/QuoteText.h"

namespace tarvex {

namespace {

struct Record {
  std::string date;
  std::string_view open, high, low, close, volume;
};

enum class Layout { Plain, Indian };

// The longest volume text the plain layout takes, counted from the comma before it to the line
// feed; one more leaves the volume empty, two more mean the file is not a quote file.
constexpr std::size_t kMaxVolumeSpan = 13;

std::string_view FieldOrEmpty(const std::vector<std::string_view>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : std::string_view();
}

// The rest of the line after comma number `commas` (counted from 1), or nothing when the line
// has fewer commas.
bool RestAfterComma(std::string_view line, std::size_t commas, std::string_view& rest) {
  std::size_t at = std::string_view::npos;
  std::size_t from = 0;
  for (std::size_t c = 0; c < commas; ++c) {
    at = line.find(',', from);
    if (at == std::string_view::npos) return false;
    from = at + 1;
  }
  rest = line.substr(from);
  return true;
}

// Plain layout: the date is the eight characters before the first comma. Returns false when
// the volume is so long that the text cannot be a quote file.
bool ReadPlainRecord(std::string_view line, Record& r) {
  const auto fields = SplitFields(line, ',');
  const std::string_view first = fields[0];
  r.date = std::string(first.size() > 8 ? first.substr(first.size() - 8) : first);
  r.open = FieldOrEmpty(fields, 1);
  r.high = FieldOrEmpty(fields, 2);
  r.low = FieldOrEmpty(fields, 3);
  r.close = FieldOrEmpty(fields, 4);
  std::string_view rest;
  if (!RestAfterComma(line, 5, rest)) return true;  // no volume field: empty volume
  if (rest.size() >= kMaxVolumeSpan + 2) return false;
  if (rest.size() <= kMaxVolumeSpan) r.volume = rest;
  return true;
}

// "08-Jun-2004" becomes "08-Jun-04": a year of the 1900s or 2000s after the last dash loses its
// century. Only the year is touched, so "19-Jun-2019" keeps its year as "19-Jun-19".
std::string TwoDigitYear(std::string date) {
  const std::size_t dash = date.rfind('-');
  if (dash == std::string::npos || date.size() - dash <= 3) return date;
  if (date.compare(dash + 1, 2, "19") == 0 || date.compare(dash + 1, 2, "20") == 0)
    date.erase(dash + 1, 2);
  return date;
}

// Indian exchange layout: the date (at most 11 characters) follows the second comma, or the
// third when the page carries a "Market" column; two fields later come the prices and the
// volume runs to the line end.
void ReadIndianRecord(std::string_view line, bool marketColumn, Record& r) {
  const auto fields = SplitFields(line, ',');
  const std::size_t d = marketColumn ? 3 : 2;
  const std::string_view date = FieldOrEmpty(fields, d);
  r.date = TwoDigitYear(std::string(date.substr(0, 11)));
  r.open = FieldOrEmpty(fields, d + 3);
  r.high = FieldOrEmpty(fields, d + 4);
  r.low = FieldOrEmpty(fields, d + 5);
  r.close = FieldOrEmpty(fields, d + 6);
  std::string_view rest;
  if (RestAfterComma(line, d + 7, rest)) r.volume = rest;
}

Layout ChooseLayout(const std::string& label, bool fromIndianSource) {
  if (fromIndianSource || label.find(".BO") != std::string::npos ||
      label.find(".NS") != std::string::npos)
    return Layout::Indian;
  return Layout::Plain;
}

// Splits the text after its header line into records, one per line that holds a comma (a line
// without any comma, such as a blank line, is no record). False when a plain-layout volume
// shows the text is no quote file.
bool ReadRecords(std::string_view text, Layout layout, std::vector<Record>& records) {
  const bool marketColumn = text.find("Market") != std::string_view::npos;
  // Reading stops once no comma follows; the last comma of the text is found once, not
  // searched for again on every line.
  const std::size_t lastComma = text.rfind(',');
  std::size_t pos = text.find('\n');
  if (pos == std::string_view::npos || lastComma == std::string_view::npos) return true;
  ++pos;
  while (pos <= lastComma) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.find(',') == std::string_view::npos) continue;
    Record r;
    if (layout == Layout::Plain) {
      if (!ReadPlainRecord(line, r)) return false;
    } else {
      ReadIndianRecord(line, marketColumn, r);
    }
    records.push_back(std::move(r));
  }
  return true;
}

void ClearBar(AnalysisPane& q, int n) {
  q.dates[n].clear();
  q.open[n] = q.high[n] = q.low[n] = q.adjClose[n] = q.volume[n] = 0.0;
}

// Newest first, at most kQuoteFileMaxRecords records looked at; a record without a date or
// with a price of 0 or less is dropped. Returns the number of bars kept.
int StoreNewestFirst(AnalysisPane& q, const std::vector<Record>& records) {
  int n = 0;
  int looked = 0;
  for (std::size_t k = records.size(); k-- > 0 && looked < kQuoteFileMaxRecords; ++looked) {
    const Record& r = records[k];
    q.dates[n] = r.date;
    q.open[n] = QuoteNumber(r.open);
    q.high[n] = QuoteNumber(r.high);
    q.low[n] = QuoteNumber(r.low);
    q.adjClose[n] = QuoteNumber(r.close);
    q.volume[n] = QuoteNumber(r.volume);
    if (!r.date.empty() && q.open[n] > 0 && q.high[n] > 0 && q.low[n] > 0 && q.adjClose[n] > 0) ++n;
  }
  // A dropped record left in the slot after the last kept bar is no bar: clear it.
  if (n < kMaxBars) ClearBar(q, n);
  return n;
}

}  // namespace

bool ReadQuoteFile(AnalysisPane& q, const std::string& entryLabel, UserInterface& ui,
                   bool fromIndianSource) {
  q.barCount = 0;
  const Layout layout = ChooseLayout(entryLabel, fromIndianSource);
  std::vector<Record> records;
  if (!ReadRecords(BufferText(q), layout, records)) {
    ui.Message("The data format is not correct.");
    return false;
  }
  if (records.size() < 3) return false;  // fewer than three records: nothing is stored
  const int n = StoreNewestFirst(q, records);
  // The oldest kept bar stays in the arrays but is not counted.
  q.barCount = n > 0 ? n - 1 : 0;
  if (layout == Layout::Plain)
    for (int i = 0; i < n; ++i) NormaliseFixed(q.dates[i]);
  return n > 5;
}

}  // namespace tarvex
