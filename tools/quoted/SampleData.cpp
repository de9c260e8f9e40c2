#include "SampleData.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quoted {

namespace fs = std::filesystem;

long DaysFromCivil(const Date& date) {
  // Civil-calendar arithmetic on eras of 400 years.
  const int y = date.year - (date.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = static_cast<unsigned>(date.month + (date.month > 2 ? -3 : 9));
  const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(date.day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

Date CivilFromDays(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Date date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe) + static_cast<int>(era * 400) + (date.month <= 2 ? 1 : 0);
  return date;
}

int Weekday(const Date& date) {
  long weekday = (DaysFromCivil(date) + 4) % 7;  // 1970-01-01 was a Thursday
  if (weekday < 0) weekday += 7;
  return static_cast<int>(weekday);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseIsoDate(const std::string& text, Date& out) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() < 8 || std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3)
    return false;
  if (y < 1900 || y > 2200 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = Date{y, m, d};
  return true;
}

namespace {

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r' && c != '"') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

int ColumnOf(const std::vector<std::string>& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  return -1;
}

// A small deterministic generator (splitmix64), the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Normal() {
    const double u1 = std::max(Uniform(), 1e-12);
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::uint64_t state_;
};

std::uint64_t HashText(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

double Round2(double value) {
  return std::round(value * 100.0) / 100.0;
}

bool IsHoliday(const Date& d) {
  return (d.month == 1 && d.day <= 3) || (d.month == 5 && d.day <= 5) ||
         (d.month == 10 && d.day <= 7);
}

std::vector<Date> TradingDays(const Date& end) {
  const Date start{end.year - 2, end.month,
                   std::min(end.day, DaysInMonth(end.year - 2, end.month))};
  std::vector<Date> days;
  for (long day = DaysFromCivil(start) + 1; day <= DaysFromCivil(end); ++day) {
    const Date date = CivilFromDays(day);
    const int weekday = Weekday(date);
    if (weekday != 0 && weekday != 6 && !IsHoliday(date)) days.push_back(date);
  }
  return days;
}

std::vector<DailyBar> RandomWalk(const std::string& symbol, const std::vector<Date>& days) {
  Random random(HashText(symbol));
  double previous = Round2(3.0 + 37.0 * random.Uniform());
  const double sigma = 0.012 + 0.018 * random.Uniform();
  const double drift = (random.Uniform() - 0.45) * 0.002;
  const double baseVolume = 1e6 * (1.0 + 19.0 * random.Uniform());
  std::vector<DailyBar> bars;
  bars.reserve(days.size());
  for (const Date& date : days) {
    // Daily moves stay inside the exchange's 10% limit around the previous close.
    const double limitUp = previous * 1.1, limitDown = previous * 0.9;
    const double move = std::clamp(drift + sigma * random.Normal(), -0.095, 0.095);
    DailyBar bar;
    bar.date = date;
    bar.open =
        Round2(std::clamp(previous * (1.0 + 0.3 * sigma * random.Normal()), limitDown, limitUp));
    bar.close = Round2(std::max(0.01, previous * (1.0 + move)));
    const double top = std::max(bar.open, bar.close), bottom = std::min(bar.open, bar.close);
    bar.high = Round2(std::min(limitUp, top * (1.0 + std::fabs(0.5 * sigma * random.Normal()))));
    bar.low =
        Round2(std::max(limitDown, bottom * (1.0 - std::fabs(0.5 * sigma * random.Normal()))));
    bar.high = std::max(bar.high, top);
    bar.low = std::max(0.01, std::min(bar.low, bottom));
    const double volume =
        baseVolume * std::exp(0.4 * random.Normal()) * (1.0 + 8.0 * std::fabs(move));
    bar.volume = std::round(volume / 100.0) * 100.0;
    bar.adjClose = bar.close;
    bars.push_back(bar);
    previous = bar.close;
  }
  // One dividend a year: every bar before an ex-date gets its adjusted close scaled down.
  double factor = 1.0;
  for (std::size_t i = bars.size(); i-- > 1;) {
    bars[i].adjClose = Round2(bars[i].close * factor);
    if (bars[i].date.month == 6 && bars[i - 1].date.month == 5) {
      const double dividend = bars[i - 1].close * (0.01 + 0.02 * random.Uniform());
      factor *= 1.0 - dividend / bars[i - 1].close;
    }
  }
  if (!bars.empty()) bars[0].adjClose = Round2(bars[0].close * factor);
  return bars;
}

}  // namespace

std::vector<DailyBar> ParseHistoryCsv(const std::string& text) {
  std::vector<DailyBar> bars;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return bars;
  const std::vector<std::string> header = SplitCsvLine(line);
  const int date = ColumnOf(header, "Date"), open = ColumnOf(header, "Open"),
            high = ColumnOf(header, "High"), low = ColumnOf(header, "Low"),
            close = ColumnOf(header, "Close"), volume = ColumnOf(header, "Volume");
  int adj = ColumnOf(header, "Adj Close");
  if (adj < 0) adj = close;
  if (date < 0 || open < 0 || high < 0 || low < 0 || close < 0 || volume < 0) return bars;
  const int needed = std::max({date, open, high, low, close, volume, adj});
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitCsvLine(line);
    if (static_cast<int>(f.size()) <= needed) continue;
    DailyBar bar;
    if (!ParseIsoDate(f[date], bar.date) || !ParseNumber(f[open], bar.open) ||
        !ParseNumber(f[high], bar.high) || !ParseNumber(f[low], bar.low) ||
        !ParseNumber(f[close], bar.close) || !ParseNumber(f[adj], bar.adjClose) ||
        !ParseNumber(f[volume], bar.volume))
      continue;
    if (bar.close <= 0 || bar.open <= 0 || bar.high <= 0 || bar.low <= 0) continue;
    bars.push_back(bar);
  }
  std::stable_sort(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) {
    return DaysFromCivil(a.date) < DaysFromCivil(b.date);
  });
  return bars;
}

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string FormatHistoryCsv(const std::vector<DailyBar>& bars) {
  std::string text = "Date,Open,High,Low,Close,Adj Close,Volume\n";
  char line[200];
  for (const DailyBar& b : bars) {
    std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%.2f,%.0f\n", b.date.year,
                  b.date.month, b.date.day, b.open, b.high, b.low, b.close, b.adjClose, b.volume);
    text += line;
  }
  return text;
}

bool LoadDataFolder(const std::string& folder, QuoteData& out) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (const auto& entry : it) {
    if (!entry.is_regular_file(error) || entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string symbol = entry.path().stem().string();
    std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<DailyBar> bars = ParseHistoryCsv(text.str());
    if (!bars.empty()) out[symbol] = std::move(bars);
  }
  return true;
}

const std::vector<std::string>& SampleSymbols() {
  static const std::vector<std::string> kSymbols = {
      "600000.SS", "600004.SS", "600005.SS", "600009.SS", "600010.SS", "600011.SS", "600015.SS",
      "600016.SS", "600018.SS", "600019.SS", "600028.SS", "600030.SS", "600036.SS", "600048.SS",
      "600050.SS", "600104.SS", "600519.SS", "600583.SS", "600900.SS", "601988.SS", "000001.SZ",
      "000002.SZ", "000063.SZ", "000069.SZ", "000157.SZ", "000338.SZ", "000402.SZ", "000425.SZ",
      "000538.SZ", "000568.SZ", "000651.SZ", "000725.SZ", "000768.SZ", "000792.SZ", "000858.SZ",
      "000895.SZ", "002001.SZ", "002007.SZ", "002024.SZ", "002027.SZ"};
  return kSymbols;
}

QuoteData GenerateSampleData(const Date& end) {
  const std::vector<Date> days = TradingDays(end);
  QuoteData data;
  for (const std::string& symbol : SampleSymbols()) data[symbol] = RandomWalk(symbol, days);
  return data;
}

bool WriteDataFolder(const std::string& folder, const QuoteData& data) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return false;
  for (const auto& [symbol, bars] : data) {
    std::ofstream out(fs::path(folder) / (symbol + ".csv"), std::ios::binary);
    out << FormatHistoryCsv(bars);
    if (!out) return false;
  }
  return true;
}

void KeepUntil(QuoteData& data, const Date& end) {
  const long last = DaysFromCivil(end);
  for (auto& entry : data) {
    auto& bars = entry.second;
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [last](const DailyBar& b) { return DaysFromCivil(b.date) > last; }),
               bars.end());
  }
}

}  // namespace quoted
