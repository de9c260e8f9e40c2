#pragma once
#include <map>
#include <string>
#include <vector>

namespace quoted {

// printf-style formatting into a string (texts of up to 511 bytes).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A calendar date.
struct Date {
  int year = 2006;
  int month = 1;  // 1..12
  int day = 1;
};

// Days since 1970-01-01 and back; weekday 0 = Sunday.
long DaysFromCivil(const Date& date);
Date CivilFromDays(long days);
int Weekday(const Date& date);
int DaysInMonth(int year, int month);
// "YYYY-MM-DD"; false when the text is no real date.
bool ParseIsoDate(const std::string& text, Date& out);

// One trading day of a symbol.
struct DailyBar {
  Date date;
  double open = 0, high = 0, low = 0, close = 0, adjClose = 0, volume = 0;
};

// Daily histories by symbol (upper-case), oldest bar first. Only complete bars are kept.
using QuoteData = std::map<std::string, std::vector<DailyBar>>;

// Parses a history file "Date,Open,High,Low,Close,Adj Close,Volume" (columns found by their
// header names, oldest first). Rows with "null" or missing values are left out.
std::vector<DailyBar> ParseHistoryCsv(const std::string& text);
std::string FormatHistoryCsv(const std::vector<DailyBar>& bars);

// Reads every SYMBOL.csv of a folder; the symbol is the file name without ".csv", upper-cased.
// False when the folder cannot be read.
bool LoadDataFolder(const std::string& folder, QuoteData& out);

// Keeps only the bars dated `end` or earlier, so that the service answers as it would have on
// that day (histories and snapshots alike).
void KeepUntil(QuoteData& data, const Date& end);

// The 40 Shanghai and Shenzhen symbols of the sample data set.
const std::vector<std::string>& SampleSymbols();
// A deterministic sample data set: for each sample symbol a random walk with volume over the
// trading days of the two years up to `end` (weekdays less the long holidays), with a yearly
// dividend that makes the adjusted close differ from the close before it.
QuoteData GenerateSampleData(const Date& end);
// Writes SYMBOL.csv for every symbol into `folder` (created when missing).
bool WriteDataFolder(const std::string& folder, const QuoteData& data);

}  // namespace quoted
