#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/ListRows.h"

namespace tarvex {

class DataFolder;

// The position tracking file of a list: per symbol a holding (shares, purchase price and date,
// commission) and a lower and an upper alert price. Loading a list computes each holding's
// profit at the current price and whether the price crossed an alert level.
inline constexpr int kTrackFieldCount = 9;
// Field headings of the file (and the columns of the TA list view): code, name, shares,
// purchase price, purchase date, commission, lower alert, upper alert, note.
const std::array<std::string, kTrackFieldCount>& TrackingHeadings();
// The heading line "股票代码,股票名称,...,注记".
std::string TrackingHeadingLine();

// "\List\List3Track.csv": the tracking file of list n in the data folder's "List" folder.
std::string TrackFileName(int n);

// Profit text of a holding of `shares` bought at `price` with `commission`, at `current`:
// profit "%8.6g", then "(", the profit percent "%8.4g", "%)", with every blank removed
// ("100(10%)"). Empty when shares are 0, the purchase price or the current price is not
// positive, or the commission is negative.
std::string ProfitText(double shares, double price, double commission, double current);
// Alert text: "上限" + the upper field when an upper alert is set and reached, else "下限" +
// the lower field when the price is at or below the lower alert; empty when neither fires.
std::string AlertText(double current, const std::string& lowerField, const std::string& upperField);

// Reads the tracking file of list n and writes name (raw column 1), profit text (21) and alert
// text (22) of every row whose code has a line; the current price is raw column 5. When the
// file does not exist, creates the template (heading line, one empty line per code, two lines
// of a single blank) and changes nothing else. Returns false when the file could be neither
// read nor created.
bool TrackPositions(const DataFolder& folder, ListRows& rows, int n);

// The TA list view's data: the tracking file of list n as a table of texts (UTF-8), one row per
// line after the heading line, nine columns each (missing fields empty). Empty when the file
// does not exist.
std::vector<std::array<std::string, kTrackFieldCount>> ReadTrackingTable(const DataFolder& folder,
                                                                         int n);

}  // namespace tarvex
