#include "QuoteService.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "PngImage.h"

namespace quoted {

namespace {

constexpr const char* kCsv = "text/csv";
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The trading session: 09:30 to 11:30 and 13:00 to 15:00, 240 minutes.
constexpr int kSessionMinutes = 240;
// Chart-data answers hold at least this many bars (the reader keeps the newest 410 lines).
constexpr int kChartDataBars = 500;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The first value of a query key, or empty.
std::string Param(const Params& params, const std::string& key) {
  const auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

Answer Status(int status, const std::string& body = {}) {
  Answer answer;
  answer.status = status;
  answer.body = body;
  return answer;
}

Answer NotFound() {
  return Status(404, "Not Found\n");
}
Answer BadRequest() {
  return Status(400, "Bad Request\n");
}

// A query number of 1 to 4 digits; `present` tells whether the key was given at all.
bool ReadNumber(const Params& params, const char* key, int& value, bool& present) {
  const std::string text = Param(params, key);
  present = !text.empty();
  if (!present) return true;
  if (text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A date from three query keys; two-digit years are 19xx from 50 on, 20xx below. A day past
// the month's end means its last day. False for a malformed or impossible value.
bool ReadDate(const Params& params, const char* monthKey, const char* dayKey, const char* yearKey,
              Date& date, bool& present) {
  int month = 0, day = 0, year = 0;
  bool hasMonth = false, hasDay = false, hasYear = false;
  if (!ReadNumber(params, monthKey, month, hasMonth) || !ReadNumber(params, dayKey, day, hasDay) ||
      !ReadNumber(params, yearKey, year, hasYear))
    return false;
  present = hasMonth && hasDay && hasYear;
  if (!present) return true;
  if (year < 100) year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || year < 1900 || year > 2200) return false;
  date = Date{year, month, std::min(day, DaysInMonth(year, month))};
  return true;
}

std::string TableDate(const Date& d) {
  return Format("%d-%s-%02d", d.day, kMonths[d.month - 1], d.year % 100);
}

std::string TableLine(const DailyBar& b) {
  return TableDate(b.date) + Format(",%.2f,%.2f,%.2f,%.2f,%.0f,%.2f\n", b.open, b.high, b.low,
                                    b.close, b.volume, b.adjClose);
}

// Weekly bars: one per calendar week (Monday to Sunday) dated on its first trading day.
std::vector<DailyBar> Weekly(const std::vector<DailyBar>& daily) {
  std::vector<DailyBar> weeks;
  long currentWeek = 0;
  for (const DailyBar& bar : daily) {
    const long days = DaysFromCivil(bar.date);
    const long week = days - (Weekday(bar.date) + 6) % 7;  // the Monday of its week
    if (weeks.empty() || week != currentWeek) {
      weeks.push_back(bar);
      currentWeek = week;
      continue;
    }
    DailyBar& w = weeks.back();
    w.high = std::max(w.high, bar.high);
    w.low = std::min(w.low, bar.low);
    w.close = bar.close;
    w.adjClose = bar.adjClose;
    w.volume += bar.volume;
  }
  return weeks;
}

std::vector<std::string> SplitCodes(const std::string& text) {
  // "+" joins the codes; a "+" that arrived unencoded in a query reads as a blank.
  std::vector<std::string> codes;
  std::string code;
  for (char c : text + "+") {
    if (c == '+' || c == ' ' || c == ',') {
      if (!code.empty()) codes.push_back(Upper(code));
      code.clear();
    } else {
      code += c;
    }
  }
  return codes;
}

// Only characters a ticker can hold are echoed back into an answer.
std::string SafeEcho(const std::string& code) {
  std::string out;
  for (char c : code)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '^' || c == '-' ||
        c == '=' || c == '_')
      out += c;
  return out.substr(0, 20);
}

std::uint64_t HashText(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// The newest bar and the one before it (the same bar when there is only one).
struct LastTwo {
  const DailyBar& last;
  const DailyBar& previous;
};
LastTwo Latest(const std::vector<DailyBar>& bars) {
  return {bars.back(), bars.size() > 1 ? bars[bars.size() - 2] : bars.back()};
}

bool IsIndex(const std::string& code) {
  return code.front() == '^' || code == "000001.SS" ||
         (code.rfind("399", 0) == 0 && code.size() > 3 && code.find(".SZ") != std::string::npos);
}

std::string QuoteBlock(const std::string& code, const std::vector<DailyBar>* bars) {
  std::string html = "<div class=\"quote\">\n<h2>" + code + "</h2>\n";
  if (!bars) return html + "<p>There is no quote for this symbol.</p>\n</div>\n";
  const LastTwo t = Latest(*bars);
  const double change = t.last.close - t.previous.close;
  const double percent = t.previous.close > 0 ? change / t.previous.close * 100.0 : 0.0;
  double low52 = t.last.low, high52 = t.last.high, volumes = 0;
  const std::size_t first = bars->size() > 250 ? bars->size() - 250 : 0;
  for (std::size_t i = first; i < bars->size(); ++i) {
    low52 = std::min(low52, (*bars)[i].low);
    high52 = std::max(high52, (*bars)[i].high);
  }
  const std::size_t firstVolume = bars->size() > 60 ? bars->size() - 60 : 0;
  for (std::size_t i = firstVolume; i < bars->size(); ++i) volumes += (*bars)[i].volume;
  const double averageVolume = volumes / static_cast<double>(bars->size() - firstVolume);
  const double shares = static_cast<double>(HashText(code) % 900 + 100) * 1e6;
  auto row = [&html](const char* label, const std::string& cell) {
    html += Format("<tr><th>%s</th><td>", label) + cell + "</td></tr>\n";
  };
  html += "<p>View: <a href=\"#\">Basic</a> | Summary</p>\n<table>\n";
  row(IsIndex(code) ? "Index Value:" : "Last Trade:",
      Format("<big><b>%.2f</b></big>", t.last.close));
  row("Trade Time:", "3:00pm");
  row("Change:", Format("<b>%+.2f (%+.2f%%)</b>", change, percent));
  row("Prev Close:", Format("%.2f", t.previous.close));
  row("Open:", Format("%.2f", t.last.open));
  row("Bid:", Format("%.2f", t.last.close - 0.01));
  row("Ask:", Format("%.2f", t.last.close + 0.01));
  row("Target Est:", "N/A");
  row("Day's Range:", Format("%.2f - %.2f", t.last.low, t.last.high));
  row("52wk Range:", Format("%.2f - %.2f", low52, high52));
  row("Volume:", Format("%.0f", t.last.volume));
  row("Avg Vol (3m):", Format("%.0f", averageVolume));
  row("Market Cap:", Format("%.2fB", t.last.close * shares / 1e9));
  row("P/E (ttm):", "N/A");
  row("EPS (ttm):", "N/A");
  row("Yield:", "N/A");
  return html + "</table>\n</div>\n";
}

// The symbol of a chart-data label: a period suffix ("-5", "-w") is not part of it.
std::string ChartSymbol(const std::string& label) {
  const std::size_t dash = label.rfind('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == label.size()) return label;
  const std::string suffix = label.substr(dash + 1);
  const bool digits = std::all_of(suffix.begin(), suffix.end(), IsDigit);
  return digits || suffix == "w" || suffix == "W" ? label.substr(0, dash) : label;
}

// The reader takes the one-minute layout (close, average, volume) for these labels.
bool OneMinuteLayout(const std::string& label) {
  return label.find("-1") != std::string::npos && label.find("-15") == std::string::npos &&
         label.find("-120") == std::string::npos;
}

// The minute-by-minute price path of one day: from the open through both extremes (the low
// first on a rising day) to the close, with a little deterministic noise inside the range.
std::vector<double> MinutePath(const DailyBar& bar, std::uint64_t seed) {
  const double t1 = 30 + static_cast<double>(seed % 70);          // 30..99
  const double t2 = 140 + static_cast<double>((seed >> 8) % 70);  // 140..209
  const bool rising = bar.close >= bar.open;
  const double first = rising ? bar.low : bar.high, second = rising ? bar.high : bar.low;
  const double points[4][2] = {
      {0, bar.open}, {t1, first}, {t2, second}, {kSessionMinutes, bar.close}};
  std::vector<double> path(kSessionMinutes + 1);
  for (int m = 0; m <= kSessionMinutes; ++m) {
    int k = 0;
    while (k < 2 && m > points[k + 1][0]) ++k;
    const double span = points[k + 1][0] - points[k][0];
    const double f = span > 0 ? (m - points[k][0]) / span : 0.0;
    double price = points[k][1] + f * (points[k + 1][1] - points[k][1]);
    const bool anchor =
        m == 0 || m == kSessionMinutes || m == static_cast<int>(t1) || m == static_cast<int>(t2);
    if (!anchor)
      price += 0.1 * (bar.high - bar.low) * std::sin(0.37 * m + static_cast<double>(seed % 13));
    path[m] = std::round(std::clamp(price, bar.low, bar.high) * 100.0) / 100.0;
  }
  return path;
}

double MinuteWeight(int m) {
  // More trading at the open and the close than at midday.
  return 1.0 + 1.5 * (std::exp(-m / 20.0) + std::exp(-(kSessionMinutes - m) / 20.0));
}

std::string SessionStamp(const Date& d, int minute) {
  const int clock = minute < 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
  return Format("%04d/%02d/%02d %02d:%02d", d.year, d.month, d.day, clock / 60, clock % 60);
}

// The chart images: white ground, grey grid, a blue price line, red/green for the day's
// direction, dark grey for the previous close.
enum ChartColour : std::uint8_t { kWhite, kGrid, kBlue, kRed, kGreen, kDark };
const std::vector<PngImage::Colour>& ChartPalette() {
  static const std::vector<PngImage::Colour> palette = {
      {255, 255, 255}, {210, 210, 210}, {0, 0, 255}, {220, 0, 0}, {0, 150, 0}, {80, 80, 80}};
  return palette;
}

// Draws a series into the band y0..y1 of the image, scaled to its own range (or `lo`..`hi`
// when given), one point per column.
void PlotSeries(PngImage& image, const std::vector<double>& values, int y0, int y1,
                std::uint8_t colour, double lo, double hi) {
  if (values.size() < 2) return;
  if (lo >= hi) {
    lo = *std::min_element(values.begin(), values.end());
    hi = *std::max_element(values.begin(), values.end());
  }
  const double range = hi - lo > 1e-9 ? hi - lo : 1.0;
  const int w = image.width() - 1;
  auto x = [&](std::size_t i) { return static_cast<int>(i * w / (values.size() - 1)); };
  auto y = [&](double v) {
    return y1 - static_cast<int>(std::lround((std::clamp(v, lo, hi) - lo) / range * (y1 - y0)));
  };
  for (std::size_t i = 1; i < values.size(); ++i)
    image.Line(x(i - 1), y(values[i - 1]), x(i), y(values[i]), colour);
}

void DrawGrid(PngImage& image, int y0, int y1) {
  for (int k = 1; k < 4; ++k) {
    const int x = k * (image.width() - 1) / 4;
    image.Line(x, y0, x, y1, kGrid);
  }
  image.Line(0, y0, image.width() - 1, y0, kGrid);
  image.Line(0, y1, image.width() - 1, y1, kGrid);
}

// Exponential average with the usual 2 / (n + 1) weight, seeded with the first value.
std::vector<double> Ema(const std::vector<double>& values, int n) {
  std::vector<double> out(values.size());
  const double k = 2.0 / (n + 1);
  for (std::size_t i = 0; i < values.size(); ++i)
    out[i] = i == 0 ? values[0] : out[i - 1] + k * (values[i] - out[i - 1]);
  return out;
}

// Wilder's RSI over n minutes; 50 until there is a move.
std::vector<double> Rsi(const std::vector<double>& values, int n) {
  std::vector<double> out(values.size(), 50.0);
  double up = 0, down = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double change = values[i] - values[i - 1];
    up += (std::max(change, 0.0) - up) / n;
    down += (std::max(-change, 0.0) - down) / n;
    out[i] = up + down > 1e-12 ? 100.0 * up / (up + down) : 50.0;
  }
  return out;
}

Answer PngAnswer(const PngImage& image) {
  Answer answer;
  answer.contentType = "image/png";
  answer.body = image.Encode();
  return answer;
}

}  // namespace

QuoteService::QuoteService(QuoteData data) : data_(std::move(data)) {}

const std::vector<DailyBar>* QuoteService::Find(const std::string& symbol) const {
  const auto it = data_.find(Upper(symbol));
  return it == data_.end() || it->second.empty() ? nullptr : &it->second;
}

Answer QuoteService::HistoryTable(const Params& params) const {
  const std::string symbol = Param(params, "s");
  const std::string period = Param(params, "g").empty() ? "d" : Param(params, "g");
  Date start, end;
  bool hasStart = false, hasEnd = false;
  if (symbol.empty() || (period != "d" && period != "w") ||
      !ReadDate(params, "a", "b", "c", start, hasStart) ||
      !ReadDate(params, "d", "e", "f", end, hasEnd))
    return BadRequest();
  const std::vector<DailyBar>* bars = Find(symbol);
  if (!bars) return NotFound();

  const long from = hasStart ? DaysFromCivil(start) : DaysFromCivil(bars->front().date);
  const long to = hasEnd ? DaysFromCivil(end) : DaysFromCivil(bars->back().date);
  std::vector<DailyBar> selected;
  for (const DailyBar& bar : *bars) {
    const long day = DaysFromCivil(bar.date);
    if (day >= from && day <= to) selected.push_back(bar);
  }
  if (period == "w") selected = Weekly(selected);

  Answer answer;
  answer.contentType = kCsv;
  answer.body = "Date,Open,High,Low,Close,Volume,Adj Close\n";
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) answer.body += TableLine(*it);
  return answer;
}

Answer QuoteService::Snapshots(const Params& params) const {
  const std::string format = Param(params, "f");
  const bool delayed = format == "sl1d1t1c1ohgv";
  const std::vector<std::string> codes = SplitCodes(Param(params, "s"));
  if ((!delayed && format != "st5l9c6p4b1a3") || codes.empty()) return BadRequest();
  Answer answer;
  answer.contentType = kCsv;
  for (const std::string& requested : codes) {
    const std::string code = SafeEcho(requested);
    const std::vector<DailyBar>* bars = Find(requested);
    if (!bars) {
      answer.body += delayed
                         ? Format("\"%s\",0.00,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\n", code.c_str())
                         : Format("\"%s\",\"N/A\",0.00,N/A,\"N/A\",N/A,N/A\n", code.c_str());
      continue;
    }
    const LastTwo t = Latest(*bars);
    const double change = t.last.close - t.previous.close;
    if (delayed) {
      answer.body +=
          Format("\"%s\",%.2f,\"%d/%d/%d\",\"3:00pm\",%+.2f,%.2f,%.2f,%.2f,%.0f\n", code.c_str(),
                 t.last.close, t.last.date.month, t.last.date.day, t.last.date.year, change,
                 t.last.open, t.last.high, t.last.low, t.last.volume);
    } else {
      const double percent = t.previous.close > 0 ? change / t.previous.close * 100.0 : 0.0;
      answer.body +=
          Format("\"%s\",\"3:00pm\",%.2f,%+.2f,\"%+.2f%%\",%.2f,%.2f\n", code.c_str(), t.last.close,
                 change, percent, t.last.close - 0.01, t.last.close + 0.01);
    }
  }
  return answer;
}

Answer QuoteService::QuotePage(const Params& params) const {
  const std::vector<std::string> codes = SplitCodes(Param(params, "s"));
  if (codes.empty()) return BadRequest();
  Answer answer;
  answer.contentType = kHtml;
  answer.body =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quotes</title></head><body>\n";
  for (const std::string& code : codes) answer.body += QuoteBlock(SafeEcho(code), Find(code));
  answer.body += "</body></html>\n";
  return answer;
}

Answer QuoteService::ChartData(const Params& params) const {
  if (Param(params, "User").empty() || Param(params, "Pswd").empty()) return Status(401);
  const std::string label = Param(params, "Symbol");
  std::string interval = Param(params, "Interval");
  interval = interval.substr(0, interval.find(':'));  // the first host's ":255" suffix
  if (Param(params, "DataType") != "DATA" || label.empty() || interval.empty() ||
      interval.size() > 3 || !std::all_of(interval.begin(), interval.end(), IsDigit))
    return BadRequest();
  const int minutes = std::stoi(interval);
  if (minutes < 1 || minutes > kSessionMinutes) return BadRequest();
  const std::vector<DailyBar>* bars = Find(ChartSymbol(label));
  if (!bars) return NotFound();

  const int barsPerDay = (kSessionMinutes + minutes - 1) / minutes;
  const std::size_t days = std::min(
      bars->size(), static_cast<std::size_t>((kChartDataBars + barsPerDay - 1) / barsPerDay));
  const bool oneMinute = OneMinuteLayout(label);
  double totalWeight = 0;
  for (int m = 0; m < kSessionMinutes; ++m) totalWeight += MinuteWeight(m);

  Answer answer;
  answer.contentType = "text/plain";
  answer.body =
      "Symbol\t" + SafeEcho(ChartSymbol(label)) + "\n" + Format("Interval\t%d\n", minutes) +
      Format("Bars\t%zu\n", days * static_cast<std::size_t>(barsPerDay)) +
      (oneMinute ? "Time\tClose\tAverage\tVolume\n" : "Time\tOpen\tHigh\tLow\tClose\tVolume\n");
  for (std::size_t i = bars->size() - days; i < bars->size(); ++i) {
    const DailyBar& day = (*bars)[i];
    const std::vector<double> path =
        MinutePath(day, HashText(label) ^ static_cast<std::uint64_t>(DaysFromCivil(day.date)));
    for (int start = 0; start < kSessionMinutes; start += minutes) {
      const int stop = std::min(start + minutes, kSessionMinutes);
      double high = path[start], low = path[start], weight = 0, sum = 0;
      for (int m = start; m <= stop; ++m) {
        high = std::max(high, path[m]);
        low = std::min(low, path[m]);
        sum += path[m];
      }
      for (int m = start; m < stop; ++m) weight += MinuteWeight(m);
      const double volume = std::round(day.volume * weight / totalWeight);
      const std::string stamp = SessionStamp(day.date, start);
      if (oneMinute)
        answer.body += Format("%s\t%.2f\t%.3f\t%.0f\n", stamp.c_str(), path[stop],
                              sum / (stop - start + 1), volume);
      else
        answer.body += Format("%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.0f\n", stamp.c_str(), path[start],
                              high, low, path[stop], volume);
    }
  }
  return answer;
}

Answer QuoteService::NewsPage(const std::string& path) const {
  // "/n/" + first character of the code + "/" + code + ".html"
  static constexpr const char* kSuffix = ".html";
  if (path.rfind("/n/", 0) != 0 || path.size() < 12 ||
      path.compare(path.size() - 5, 5, kSuffix) != 0)
    return NotFound();
  const std::size_t slash = path.find('/', 3);
  if (slash == std::string::npos || slash + 1 >= path.size() - 5) return NotFound();
  const std::string letter = path.substr(3, slash - 3);
  const std::string code = path.substr(slash + 1, path.size() - 5 - slash - 1);
  const std::vector<DailyBar>* bars = Find(code);
  if (!bars || letter.size() != 1 || std::toupper(letter[0]) != std::toupper(code[0]))
    return NotFound();

  const std::string name = SafeEcho(Upper(code));
  Answer answer;
  answer.contentType = kHtml;
  answer.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>News: " + name +
                "</title></head><body>\n<h1>News: " + name + "</h1>\n<ul>\n";
  const std::size_t count = std::min<std::size_t>(5, bars->size() - 1);
  for (std::size_t k = 0; k < count; ++k) {
    const DailyBar& bar = (*bars)[bars->size() - 1 - k];
    const DailyBar& before = (*bars)[bars->size() - 2 - k];
    const double percent = (bar.close - before.close) / before.close * 100.0;
    answer.body += Format("<li>%d %s %d: %s closes %s %.2f%% at %.2f on a volume of %.0f</li>\n",
                          bar.date.day, kMonths[bar.date.month - 1], bar.date.year, name.c_str(),
                          percent >= 0 ? "up" : "down", std::fabs(percent), bar.close, bar.volume);
  }
  answer.body += "</ul>\n</body></html>\n";
  return answer;
}

// The latest day's minute path and the close before it.
static bool LatestMinutePath(const std::vector<DailyBar>& bars, const std::string& code,
                             std::vector<double>& path, double& previousClose) {
  const DailyBar& day = bars.back();
  path = MinutePath(day, HashText(code) ^ static_cast<std::uint64_t>(DaysFromCivil(day.date)));
  previousClose = bars.size() > 1 ? bars[bars.size() - 2].close : day.open;
  return !path.empty();
}

Answer QuoteService::IntradayChartImage(const Params& params) const {
  const std::string code = Param(params, "s");
  if (code.empty()) return BadRequest();
  const std::vector<DailyBar>* bars = Find(code);
  if (!bars) return NotFound();
  std::vector<double> path;
  double previous = 0;
  LatestMinutePath(*bars, code, path, previous);
  PngImage image(kChartWidth, kChartHeight, ChartPalette());
  const int top = 4, bottom = kChartHeight - 5;
  DrawGrid(image, top, bottom);
  // The range covers the previous close so that its line is always inside the chart.
  double lo = std::min(previous, *std::min_element(path.begin(), path.end()));
  double hi = std::max(previous, *std::max_element(path.begin(), path.end()));
  if (hi - lo < 1e-9) lo -= 0.5, hi += 0.5;
  PlotSeries(image, {previous, previous}, top, bottom, kDark, lo, hi);
  PlotSeries(image, path, top, bottom, path.back() >= previous ? kRed : kGreen, lo, hi);
  return PngAnswer(image);
}

const std::vector<std::string>& QuoteService::IndicatorKinds() {
  static const std::vector<std::string> kinds = {"macd", "rsi", "volume"};
  return kinds;
}

Answer QuoteService::IndicatorChartImage(const Params& params) const {
  const std::string code = Param(params, "s");
  const std::string kind = Param(params, "k");
  const auto& kinds = IndicatorKinds();
  if (code.empty() || std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
    return BadRequest();
  const std::vector<DailyBar>* bars = Find(code);
  if (!bars) return NotFound();
  std::vector<double> path;
  double previous = 0;
  LatestMinutePath(*bars, code, path, previous);
  PngImage image(kChartWidth, kChartHeight, ChartPalette());
  // The price over the upper half, the indicator under it.
  const int priceTop = 2, priceBottom = kChartHeight / 2 - 2;
  const int panelTop = kChartHeight / 2 + 2, panelBottom = kChartHeight - 3;
  DrawGrid(image, priceTop, priceBottom);
  DrawGrid(image, panelTop, panelBottom);
  PlotSeries(image, path, priceTop, priceBottom, kBlue, 0, 0);
  if (kind == "macd") {
    const std::vector<double> fast = Ema(path, 12), slow = Ema(path, 26);
    std::vector<double> macd(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) macd[i] = fast[i] - slow[i];
    const std::vector<double> signal = Ema(macd, 9);
    double extent = 1e-9;
    for (double v : macd) extent = std::max(extent, std::fabs(v));
    PlotSeries(image, {0, 0}, panelTop, panelBottom, kDark, -extent, extent);
    PlotSeries(image, macd, panelTop, panelBottom, kRed, -extent, extent);
    PlotSeries(image, signal, panelTop, panelBottom, kGreen, -extent, extent);
  } else if (kind == "rsi") {
    PlotSeries(image, {70, 70}, panelTop, panelBottom, kGrid, 0, 100);
    PlotSeries(image, {30, 30}, panelTop, panelBottom, kGrid, 0, 100);
    PlotSeries(image, Rsi(path, 14), panelTop, panelBottom, kRed, 0, 100);
  } else {
    // Volume by minute follows the service's own weighting of the session.
    const int w = image.width();
    double most = 0;
    for (int m = 0; m < kSessionMinutes; ++m) most = std::max(most, MinuteWeight(m));
    for (int x = 0; x < w; ++x) {
      const int m = x * kSessionMinutes / w;
      const int height = static_cast<int>(MinuteWeight(m) / most * (panelBottom - panelTop));
      const bool up = path[m + 1] >= path[m];
      image.Line(x, panelBottom, x, panelBottom - height, up ? kRed : kGreen);
    }
  }
  return PngAnswer(image);
}

const std::vector<std::string>& QuoteService::ChartDataPaths() {
  static const std::vector<std::string> kPaths = {"/18467",         "/1109048763116",
                                                  "/1109048770117", "/1109048772109",
                                                  "/1109048776100", "/1109048778119"};
  return kPaths;
}

void QuoteService::LimitClients(httplib::Server& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_read_timeout(2, 0);
  server.set_write_timeout(2, 0);
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(20);
  server.set_payload_max_length(0);  // every request is a GET
}

void QuoteService::Register(httplib::Server& server) const {
  auto reply = [](httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
  };
  server.Get("/table\\.csv", [this, reply](const httplib::Request& req, httplib::Response& res) {
    reply(res, HistoryTable(req.params));
  });
  server.Get("/d/quotes\\.csv", [this, reply](const httplib::Request& req, httplib::Response& res) {
    reply(res, Snapshots(req.params));
  });
  server.Get("/q", [this, reply](const httplib::Request& req, httplib::Response& res) {
    reply(res, QuotePage(req.params));
  });
  for (const std::string& path : ChartDataPaths())
    server.Get(path, [this, reply](const httplib::Request& req, httplib::Response& res) {
      reply(res, ChartData(req.params));
    });
  server.Get("/chart/intraday\\.png",
             [this, reply](const httplib::Request& req, httplib::Response& res) {
               reply(res, IntradayChartImage(req.params));
             });
  server.Get("/chart/indicators\\.png",
             [this, reply](const httplib::Request& req, httplib::Response& res) {
               reply(res, IndicatorChartImage(req.params));
             });
  server.Get("/n/[^/]+/[^/]+\\.html",
             [this, reply](const httplib::Request& req, httplib::Response& res) {
               reply(res, NewsPage(req.path));
             });
}

}  // namespace quoted
