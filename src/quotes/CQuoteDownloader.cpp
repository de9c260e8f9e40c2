/*
 * Downloads a symbol's price history and live snapshot and turns them into the bars of an analysis
 * pane. Load clears the per-run state, lets the provider loaders try first, and otherwise serves
 * only .SS/.SZ symbols: an Indian-page URL, an intraday download, the specified history URL, or
 * the two named data sources. A snapshot fetched before the history is kept in the m_snap members,
 * and FinishHistoryBar puts it, and an optional forecast bar, in front of the first history bar.
 * Downloaded text passes through the pane's zero-terminated buffers, which BufferView reads back
 * up to the first zero byte.
 */
#include "quotes/CQuoteDownloader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/AnalysisPane.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "quotes/AxisMarks.h"
#include "quotes/CIntradayReader.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"
#include "quotes/ProviderLoaders.h"
#include "quotes/QuoteFileReader.h"
#include "settings/CUrlSettings.h"
#include "settings/QuoteHosts.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// The intraday and Indian-page downloads both write this one file in the data folder, so each
// download replaces the last one's text.
constexpr const char* kIntradayFile = "\\test.html";
// Chunk size for ReadFileChunked; the whole read stops at kFileReadLimit.
constexpr std::size_t kFileChunk = 48000;
// A field is taken only when 1 to 29 characters long; a longer one is ignored, never cut.
constexpr std::size_t kMaxFieldLength = 29;
// Header lines skipped at most before the first line that starts with a number.
constexpr int kMaxHeaderLines = 47;

// The text in a buffer: up to its first zero byte.
std::string_view BufferView(const std::vector<char>& buffer) {
  // A buffer without any zero byte yields its whole length.
  const auto end = std::find(buffer.begin(), buffer.end(), '\0');
  return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.begin()));
}

// Puts a text into a buffer, zero-terminated, never beyond its end.
void StoreText(std::vector<char>& buffer, std::string_view text) {
  // StoreText keeps at least one zero byte at the end, so BufferView always stops inside the
  // buffer.
  if (buffer.empty()) return;
  // Example: a buffer of 10 bytes and a text of 15 copies 9 characters, and byte 9 is zero.
  const std::size_t n = std::min(text.size(), buffer.size() - 1);
  std::copy_n(text.data(), n, buffer.data());
  // The rest is zeroed too, so a shorter download never leaves the tail of an earlier one
  // readable.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n), buffer.end(), '\0');
}

double Number(std::string_view field) {
  return ParseReal(std::string(field));
}

// The whole number a text starts with (0 when none).
long LeadingWhole(const std::string& text) {
  // Base 10, stopping at the first non-digit: "20240315" gives 20240315, "3/15/2024" gives 3.
  return std::strtol(text.c_str(), nullptr, 10);
}

bool BeginsWithNumberOfAtLeastOne(std::string_view text) {
  // Only the first line counts, and at most 64 characters of it (a text without a line feed reads
  // its first 64).
  const std::size_t end = text.find('\n');
  return Number(text.substr(0, std::min<std::size_t>(end, 64))) >= 1.0;
}

// The comma-separated fields of one line; the last one without the line end.
std::vector<std::string_view> SplitLine(std::string_view line) {
  return SplitFields(WithoutLineEnd(line), ',');
}

std::string FirstLine(std::string_view text) {
  return std::string(WithoutLineEnd(text.substr(0, text.find('\n'))));
}

// Copies all seven series of one bar; MergeSnapshot and AddForecastBar use it to shift bars up and
// free index 0.
void CopyBar(AnalysisPane& q, int from, int to) {
  q.dates[to] = q.dates[from];
  q.open[to] = q.open[from];
  q.high[to] = q.high[from];
  q.low[to] = q.low[from];
  q.volume[to] = q.volume[from];
  q.adjClose[to] = q.adjClose[from];
  q.close[to] = q.close[from];
}

// The values FinishHistoryBar scales, plus the adjusted close that fed the ratio.
bool AdjustedBarIsFinite(const AnalysisPane& q, int bar) {
  for (double value : {q.open[bar], q.high[bar], q.low[bar], q.volume[bar], q.adjClose[bar]})
    if (!std::isfinite(value)) return false;
  return true;
}

void ClearBar(AnalysisPane& q, int bar) {
  q.dates[bar].clear();
  q.open[bar] = q.high[bar] = q.low[bar] = q.volume[bar] = q.adjClose[bar] = q.close[bar] = 0.0;
}

// Reads a downloaded file into the download buffer in chunks until the read limit.
void ReadFileIntoBuffer(const std::string& path, AnalysisPane& quotes) {
  // Zeroed first so that a short or failed read still leaves zero-terminated text.
  std::fill(quotes.downloadBuffer.begin(), quotes.downloadBuffer.end(), '\0');
  ReadFileChunked(path, quotes.downloadBuffer.data(), quotes.downloadBuffer.size(), kFileChunk,
                  CQuoteDownloader::kFileReadLimit);
}

std::string Get(const QuoteServices& services, const std::string& host, const std::string& path,
                std::size_t limit) {
  return services.http.Get(HttpRequest{host, path, CQuoteDownloader::kFormHeader, limit});
}

std::string HostFor(const QuoteRequest& request, const QuoteServices& services,
                    QuoteHostRole role) {
  return QuoteHostFor(services.dataFolder, request.quoteHostOverride, role);
}

// Names the host of a downloaded URL as where the run asked; the query (it may carry the
// chart-data account) stays out of what the user is shown.
std::string AskedFromUrl(const std::string& url) {
  std::string host, prefix;
  // A URL that SplitUrl rejects is shown whole.
  return "from " + (CQuoteDownloader::SplitUrl(url, host, prefix) ? host : url);
}

}  // namespace

int CQuoteDownloader::ClassifyMarket(const std::string& text) {
  const std::string upper = ToUpper(text);
  // Case is ignored ("600000.ss" counts), and the suffix may stand anywhere after the first
  // character, so a text starting with ".SS" is not counted.
  for (const char* suffix : {".SS", ".SZ"}) {
    const std::size_t at = upper.find(suffix, 1);
    if (at != std::string::npos) return kShanghaiShenzhen;
  }
  return kOtherMarket;
}

bool CQuoteDownloader::SplitUrl(const std::string& url, std::string& host, std::string& prefix) {
  host.clear();
  prefix.clear();
  // Both outputs are cleared first, so every false return leaves them empty.
  const std::size_t slashes = url.find("//");
  if (slashes == std::string::npos) return false;
  // The search starts two characters past "//", so the host has at least two characters.
  const std::size_t slash = url.find('/', slashes + 4);
  if (slash == std::string::npos) return false;
  const std::string candidate = url.substr(slashes + 2, slash - slashes - 2);
  // A host longer than 78 characters is refused.
  if (candidate.empty() || candidate.size() > 78) return false;
  host = candidate;
  prefix = url.substr(slash);
  return true;
}

bool CQuoteDownloader::IsHttpsUrl(const std::string& url) {
  return EqualsIgnoringCase(std::string_view(url).substr(0, 8), "https://");
}

bool CQuoteDownloader::SplitSpecifiedUrl(const QuoteServices& services, const std::string& url,
                                         std::string& host, std::string& prefix) {
  // A URL without "//" opens the URL editor instead; the caller gets false and requests nothing.
  if (url.find("//") == std::string::npos) {
    host.clear();
    prefix.clear();
    services.editUrls();  // reads "\Web-URL.txt" again before it shows the dialog
    return false;
  }
  return SplitUrl(url, host, prefix);
}

void CQuoteDownloader::ResetSnapshot() {
  // Every run starts without what an earlier run left: a run of another symbol, or from a
  // source without snapshots, must never show that run's price, date or change.
  ClearForLoad();
}

void CQuoteDownloader::ClearForLoad() {
  // m_market, m_intradayVariant and m_keepDeliveredPrices are not reset here, so the intraday
  // variant keeps rotating across runs.
  m_startMonth = m_startDay = m_startYear = m_endMonth = m_endDay = m_endYear = 0;
  m_snapPrice = m_snapVolume = m_snapLow = m_snapHigh = m_snapOpen = 0.0;
  m_snapExtra.fill(0.0);
  m_snapDate.clear();
  m_snapTime.clear();
  m_snapLabel.clear();
  m_snapChange.clear();
  m_snapMerged = 0;
}

QuoteLoad CQuoteDownloader::Load(const QuoteRequest& request, const QuoteServices& services,
                                 AnalysisPane& q) {
  ClearForLoad();
  m_market = ClassifyMarket(request.entryCode);
  QuoteLoad load;
  // Providers get the first try; only when none of them serves the request does the entry code's
  // market decide the rest.
  if (LoadWebHistoryFromProviders(request, services, *this, q, load)) return load;
  if (m_market != kShanghaiShenzhen) {
    load.askedFrom = "asked nowhere: only symbols ending .SS or .SZ are downloaded";
    return load;
  }

  // The specified URLs are those the analysis run loaded once for this document.
  if (request.historySource == "Specified Data Source" &&
      services.urls().m_historyUrl.find("nse-india", 1) != std::string::npos) {
    // A specified history URL containing "nse-india" (searched from its second character) is read
    // as a page file, not as history lines.
    LoadIndianPage(request, services, q, load);
    return load;
  }
  const std::string& period = request.timeFrame;
  // Every time frame other than Daily and Weekly is intraday: no snapshot, no request dates, and
  // the downloaded text goes to CIntradayReader.
  if (period != "Daily" && period != "Weekly") {
    DownloadIntraday(request, services, q, load);
    CIntradayReader::ParseIntraday(q, request.entryLabel);
    return load;
  }
  // The snapshot is fetched before the history, so FinishHistoryBar finds it when it reaches the
  // first bar; mode 1 is the delayed line, mode 2 the ECN line, and only when online is 1.
  if (request.online == 1 && request.liveQuoteMode == 1) FetchDelayedSnapshot(request, services, q);
  if (request.online == 1 && request.liveQuoteMode == 2) FetchEcnSnapshot(request, services, q);

  const bool daily = period == "Daily";
  ComputeRequestDates(services.clock.Now(), daily);
  const std::string& source = request.historySource;
  // Any history source other than the two named ones is the specified URL of the download
  // settings.
  if (source != "Data Source 1" && source != "Data Source 2") {
    LoadSpecifiedHistory(request, services, q, load);
    return load;
  }
  if (!RequestHistory(request, services, q, daily, load)) return load;
  // ParseHistory reads the buffer RequestHistory filled; the axis marks follow from the bars it
  // stored.
  load.historyLoaded = ParseHistory(request, q);
  ComputeDailyAxisMarks(q);
  return load;
}

void CQuoteDownloader::ComputeRequestDates(const LocalDateTime& now, bool daily) {
  m_endDay = now.day;
  m_endMonth = now.month;
  // Years past 2000 are sent with two digits: 2024 gives 24.
  m_endYear = now.year > 2000 ? now.year - 2000 : now.year;
  m_startDay = now.day;
  m_startYear = m_endYear;
  // Daily goes back 40 months, weekly 120 months.
  m_startMonth = now.month - (daily ? 40 : 120);
  // Ten passes cover the 120-month case. Example: daily in March 2024 gives 3 - 40 = -37, and four
  // passes make it -1 then 11 with the year 24 - 4 = 20, November 2020.
  for (int k = 0; k < 10; ++k) {
    if (m_startMonth < 1) {
      m_startMonth += 12;
      m_startYear -= 1;
    }
  }
  // A December start month is sent as November.
  if (m_startMonth == 12) m_startMonth = 11;
  // A December end month is sent as January of the next year.
  if (m_endMonth == 12) {
    m_endMonth = 1;
    m_endYear += 1;
  }
  // Wraps a start year below zero back into two digits: 2003 weekly gives 3 - 10 = -7, sent as 93.
  if (m_startYear < 0) m_startYear += 100;
}

std::string CQuoteDownloader::HistoryPath(const std::string& label, bool daily) const {
  // "%2.2u" pads to two digits: 3 gives "03".
  auto two = [](int value) { return Format("%2.2u", static_cast<unsigned>(value)); };
  return "/table.csv?s=" + EncodeQueryValue(label) + "&d=" + two(m_endMonth) +
         "&e=" + two(m_endDay) + "&f=" + two(m_endYear) + (daily ? "&g=d" : "&g=w") +
         "&a=" + two(m_startMonth) + "&b=" + two(m_startDay) + "&c=" + two(m_startYear) +
         "&ignore=.csv";
}

bool CQuoteDownloader::RequestHistory(const QuoteRequest& request, const QuoteServices& services,
                                      AnalysisPane& q, bool daily, QuoteLoad& load) {
  // Data Source 1 asks the table host, Data Source 2 the chart host; both share this path.
  const bool first = request.historySource == "Data Source 1";
  const std::string host =
      HostFor(request, services, first ? QuoteHostRole::kTable : QuoteHostRole::kChart);
  const std::string path = HistoryPath(request.entryLabel, daily);
  load.askedFrom = "from " + host;
  // The answer is cut to the read limit and then to the buffer size minus one by StoreText.
  StoreText(q.downloadBuffer, Get(services, host, path, kHistoryReadLimit));
  return true;
}

void CQuoteDownloader::LoadSpecifiedHistory(const QuoteRequest& request,
                                            const QuoteServices& services, AnalysisPane& q,
                                            QuoteLoad& load) {
  std::string host, prefix;
  if (!SplitSpecifiedUrl(services, services.urls().m_historyUrl, host, prefix)) {
    load.askedFrom = "asked nowhere: the specified history URL names no host";
    return;
  }
  const CUrlSettings& urls = services.urls();
  load.askedFrom = "from " + host;
  HttpRequest get{host, prefix + EncodeQueryValue(request.entryLabel) + urls.m_historySuffix,
                  kFormHeader, kSpecifiedHistoryReadLimit};
  // HTTPS follows the configured URL itself, and the trusted CA comes from the hosts file.
  get.secure = IsHttpsUrl(urls.m_historyUrl);
  get.trustedCa = LoadQuoteHosts(services.dataFolder).trustedCa;
  const HttpAnswer answer = services.http.Fetch(get);
  // The failure is shown, yet the body that came back is still read below.
  if (!answer.failure.empty())
    MessageUnlessBatch(
        request, services.ui,
        "The history could not be downloaded from " + host + ": " + answer.failure + ".");
  // An answer in one of the layouts of users' own files is read as those are, whichever end
  // holds its newest rows; any other answer goes to the history parser as the services' do.
  HistoryLayout layout = HistoryLayout::kUnknown;
  const std::vector<HistoryRows> symbols =
      ReadHistoryBytes(answer.body, request.entryLabel, &layout);
  if (layout != HistoryLayout::kUnknown) {
    // Only the first symbol's rows are stored; liveFront is true, so the snapshot and forecast
    // still go in front.
    load.historyLoaded = StoreHistoryRows(
        request, q, symbols.empty() ? std::vector<HistoryRow>() : symbols[0].rows, true);
    return;
  }
  // Cut at kHistoryReadLimit before StoreText cuts it again to the buffer.
  StoreText(q.downloadBuffer, std::string_view(answer.body).substr(0, kHistoryReadLimit));
  load.historyLoaded = ParseHistory(request, q);
  ComputeDailyAxisMarks(q);
}

bool CQuoteDownloader::ParseHistory(const QuoteRequest& request, AnalysisPane& q) {
  const std::string_view text = BufferView(q.downloadBuffer);
  std::size_t pos = 0;
  // Up to 47 header lines are skipped; a text that runs out of line feeds first, or never reaches
  // a line beginning with a number of at least 1, loads nothing.
  if (!BeginsWithNumberOfAtLeastOne(text)) {
    bool found = false;
    for (int k = 0; k < kMaxHeaderLines && !found; ++k) {
      const std::size_t feed = text.find('\n', pos);
      if (feed == std::string_view::npos) return false;
      pos = feed + 1;
      found = BeginsWithNumberOfAtLeastOne(text.substr(pos));
    }
    if (!found) return false;
  }

  std::string date;  // a date field that is not taken keeps the previous line's date
  // A line without any comma, with no comma anywhere after it, ends the parse. The last comma
  // is found once rather than searched for from every line.
  const std::size_t lastComma = text.rfind(',');
  // The index of the next bar to fill; FinishHistoryBar decides how far it moves.
  int n = 0;
  while (n < kMaxHistoryBars && pos < text.size()) {
    const std::size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos) break;  // a line without its end is not read
    if (lastComma == std::string_view::npos || pos > lastComma) break;
    const std::string_view line = text.substr(pos, lineEnd - pos);
    pos = lineEnd + 1;
    // A blank line is skipped without using up a bar.
    if (WithoutLineEnd(line).empty()) continue;  // a blank line holds no bar
    const std::vector<std::string_view> f = SplitLine(line);

    if (Takeable(f[0], kMaxFieldLength)) {
      date = std::string(f[0]);
      NormaliseHistoryDate(date);
    }
    q.dates[n] = date;
    // Fields 1 to 3 are open, high and low; a missing or over-long field leaves that array slot as
    // it was.
    double* const targets[] = {&q.open[n], &q.high[n], &q.low[n]};
    for (std::size_t k = 1; k <= 3 && k < f.size(); ++k)
      if (Takeable(f[k], kMaxFieldLength)) *targets[k - 1] = Number(f[k]);
    // Five fields are date, open, high, low and close, the close doubling as adjusted close; six
    // add the volume and copy the close; seven or more take field 6 as the adjusted close, as in
    // "2024-03-15,10,11,9,10.5,1000,10.2".
    if (f.size() == 5) {
      if (Takeable(f[4], kMaxFieldLength)) q.close[n] = q.adjClose[n] = Number(f[4]);
    } else if (f.size() >= 6) {
      if (Takeable(f[4], kMaxFieldLength)) q.close[n] = Number(f[4]);
      if (Takeable(f[5], kMaxFieldLength)) q.volume[n] = Number(f[5]);
      if (f.size() == 6)
        q.adjClose[n] = q.close[n];
      else if (Takeable(f[6], kMaxFieldLength))
        q.adjClose[n] = Number(f[6]);
    }

    // On the first line this may also place the snapshot and forecast bars, so n can move by 0 to
    // 3.
    n = FinishHistoryBar(request, q, n, true);
  }
  return FinishHistory(q, n);
}

int CQuoteDownloader::FinishHistoryBar(const QuoteRequest& request, AnalysisPane& q, int n,
                                       bool liveFront) {
  // MergeSnapshot and AddForecastBar shift the bar just read to index `current`.
  const int current = n == 0 && liveFront ? PutSnapshotAndForecastInFront(request, q) : n;
  if (!m_keepDeliveredPrices) {
    // Example: close 20 and adjusted close 10 give a ratio of 0.5, so an open of 18 becomes 9 and
    // a volume of 1000 becomes 2000; the close keeps its delivered value.
    const double ratio = q.close[current] > 0 ? q.adjClose[current] / q.close[current] : 1.0;
    if (ratio != 1.0 && q.adjClose[current] > 0) {
      q.open[current] *= ratio;
      q.high[current] *= ratio;
      q.low[current] *= ratio;
      q.volume[current] /= ratio;
    }
    // An adjusted close far beyond the close (1e300 against 1e-300) scales the prices past any
    // number: such a line is no bar, and the next line takes its place.
    if (!AdjustedBarIsFinite(q, current)) {
      // Returning the same index lets the next line overwrite this slot.
      ClearBar(q, current);
      return current;
    }
  }
  // A missing adjusted close takes the previous bar's; bar 0 has none to take.
  if (current > 0 && q.adjClose[current] <= 0) q.adjClose[current] = q.adjClose[current - 1];
  // Open, high or low of zero or less fall back to the adjusted close.
  for (double* price : {&q.open[current], &q.high[current], &q.low[current]})
    if (*price <= 0) *price = q.adjClose[current];
  return current + 1;
}

bool CQuoteDownloader::FinishHistory(AnalysisPane& q, int bars) {
  q.barCount = bars;
  // barCount is set whatever the count; more than five bars count as a loaded history.
  return bars > 5;
}

bool CQuoteDownloader::StoreHistoryRows(const QuoteRequest& request, AnalysisPane& q,
                                        const std::vector<HistoryRow>& rows, bool liveFront) {
  int n = 0;
  // Walks the rows backwards, so the last row becomes bar 0.
  for (std::size_t k = rows.size(); k-- > 0 && n < kMaxHistoryBars;) {
    const HistoryRow& row = rows[k];
    q.dates[n] = SeriesDate(row.date);
    q.open[n] = row.open;
    q.high[n] = row.high;
    q.low[n] = row.low;
    q.close[n] = row.close;
    q.adjClose[n] = row.adjClose;
    q.volume[n] = row.volume;
    n = FinishHistoryBar(request, q, n, liveFront);
  }
  const bool loaded = FinishHistory(q, n);
  ComputeDailyAxisMarks(q);
  return loaded;
}

int CQuoteDownloader::PutSnapshotAndForecastInFront(const QuoteRequest& request, AnalysisPane& q) {
  int current = 0;
  // Compares the whole numbers the two dates start with; differing numbers count as a new day.
  const bool newDay = LeadingWhole(m_snapDate) != LeadingWhole(q.dates[0]);
  // An ECN snapshot has already set m_snapMerged and merges without the date test; a delayed one
  // needs a positive price and a new day.
  if (m_snapMerged == 1 || (request.liveQuoteMode == 1 && m_snapPrice > 0 && newDay)) {
    MergeSnapshot(q);
    ++current;
  }
  if (request.forecastOn == 1) {
    AddForecastBar(q, request.forecastPercent);
    ++current;
  }
  return current;
}

void CQuoteDownloader::MergeSnapshot(AnalysisPane& q) {
  // Bar 0 moves to index 1 before the snapshot takes its place.
  CopyBar(q, 0, 1);
  q.dates[0] = m_snapDate;
  q.open[0] = m_snapOpen;
  q.high[0] = m_snapHigh;
  q.low[0] = m_snapLow;
  q.volume[0] = m_snapVolume;
  q.adjClose[0] = q.close[0] = m_snapPrice;
  m_snapMerged = 1;
}

void CQuoteDownloader::AddForecastBar(AnalysisPane& q, double forecastPercent) {
  CopyBar(q, 1, 2);
  CopyBar(q, 0, 1);
  m_snapLabel = "  next";
  // Bar 1 now holds what stood at index 0: a forecast of 2 on an adjusted close of 50 gives 51.
  const double price = (forecastPercent / 100.0 + 1.0) * q.adjClose[1];
  m_snapPrice = m_snapOpen = m_snapHigh = m_snapLow = price;
  m_snapExtra[0] = m_snapExtra[1] = m_snapExtra[2] = 0.0;
  // The percent is left-justified in five characters: 2.5 gives "2.5  %".
  m_snapChange = Format("%-5.5g", forecastPercent) + "%";
  q.dates[0] = m_snapLabel;
  q.open[0] = q.high[0] = q.low[0] = q.adjClose[0] = q.close[0] = price;
  q.volume[0] = q.volume[2];
  m_snapMerged = 1;
}

void CQuoteDownloader::FetchDelayedSnapshot(const QuoteRequest& request,
                                            const QuoteServices& services, AnalysisPane& q) {
  const std::string& source = request.liveSource;
  const std::string code = EncodeQueryValue(request.entryCode);
  // The code is asked twice, joined by "+", in the delayed "sl1d1t1c1ohgv" layout.
  std::string host, path = "/d/quotes.csv?s=" + code + "+" + code + "&f=sl1d1t1c1ohgv&e=.csv";
  if (source == "Data Source 1" || source == "Real-Time ECN") {
    host = HostFor(request, services, QuoteHostRole::kRegionalQuote);
  } else if (source == "Data Source 2" || source == "Data Source 3") {
    // A market value of 0 picks the UK quote host, any other the main quote host.
    host = HostFor(request, services,
                   m_market == 0 ? QuoteHostRole::kUkQuote : QuoteHostRole::kMainQuote);
  } else {
    std::string prefix;
    // Without a host nothing is fetched, and the snapshot keeps the values ClearForLoad set.
    if (!SplitSpecifiedUrl(services, services.urls().m_liveUrl, host, prefix)) return;
    path = prefix + code + services.urls().m_liveSuffix;
  }
  StoreText(q.textBuffer, Get(services, host, path, kSnapshotReadLimit));
  ParseDelayedSnapshot(BufferView(q.textBuffer));
}

void CQuoteDownloader::ParseDelayedSnapshot(std::string_view text) {
  // -1 marks a price that was not read; with it PutSnapshotAndForecastInFront never merges a
  // delayed snapshot.
  m_snapPrice = -1.0;
  m_snapLabel.clear();
  const std::string line = FirstLine(text);
  const std::vector<std::string_view> f = SplitLine(line);
  // Field 2 is the price, 3 the date, 4 the time, 5 the change, 6 to 8 open, high and low, 9 the
  // volume; a field over 29 characters reads as missing.
  auto field = [&f](std::size_t k) -> std::string_view {  // k counted from 1
    return k <= f.size() && Takeable(f[k - 1], kMaxFieldLength) ? f[k - 1] : std::string_view();
  };
  if (!field(2).empty()) m_snapPrice = Number(field(2));
  if (!field(3).empty()) {
    m_snapDate = RemoveChar(field(3), '"');
    NormaliseSlashed(m_snapDate);
  }
  // The time also becomes the label of the snapshot bar.
  if (!field(4).empty()) m_snapTime = m_snapLabel = RemoveChar(field(4), '"');
  if (!field(5).empty()) m_snapChange = std::string(field(5));
  if (!field(6).empty()) m_snapOpen = Number(field(6));
  if (!field(7).empty()) m_snapHigh = Number(field(7));
  if (!field(8).empty()) m_snapLow = Number(field(8));
  if (!field(9).empty()) m_snapVolume = Number(field(9));
  // (Number() never gives NaN: a low that is not a number reads as 0 and is replaced too.)
  for (double* price : {&m_snapOpen, &m_snapHigh, &m_snapLow})
    if (*price <= 0) *price = m_snapPrice;
}

void CQuoteDownloader::FetchEcnSnapshot(const QuoteRequest& request, const QuoteServices& services,
                                        AnalysisPane& q) {
  const std::string code = EncodeQueryValue(request.entryCode);
  const std::string path = "/d/quotes.csv?s=" + code + "+" + code + "&f=st5l9c6p4b1a3&e=.csv";
  StoreText(q.textBuffer, Get(services, HostFor(request, services, QuoteHostRole::kMainQuote), path,
                              kSnapshotReadLimit));
  ParseEcnSnapshot(BufferView(q.textBuffer), request.entryCode);
}

void CQuoteDownloader::ParseEcnSnapshot(std::string_view text, const std::string& code) {
  if (code.empty()) return;
  // The code is looked for as given, then in upper case.
  std::size_t at = text.find(code);
  if (at == std::string_view::npos) at = text.find(ToUpper(code));
  if (at == std::string_view::npos) return;
  const std::size_t comma = text.find(',', at + code.size());
  if (comma == std::string_view::npos) return;
  const std::string line = FirstLine(text.substr(comma + 1));
  const std::vector<std::string_view> f = SplitLine(line);
  // The first field after the code's comma is kept as the date, the second as the price.
  if (Takeable(f[0], kMaxFieldLength)) m_snapDate = RemoveChar(f[0], '"');
  if (f.size() > 1 && Takeable(f[1], kMaxFieldLength)) m_snapPrice = Number(f[1]);
  if (m_snapPrice > 0) {
    m_snapOpen = m_snapHigh = m_snapLow = m_snapPrice;
    m_snapMerged = 1;  // merged without the date test, with a volume of 0
  }
}

std::string CQuoteDownloader::NextIntradayUrl(const QuoteRequest& request,
                                              const QuoteServices& services) {
  static constexpr const char* kPaths[] = {"/18467",         "/1109048763116", "/1109048770117",
                                           "/1109048772109", "/1109048776100", "/1109048778119"};
  const std::string& period = request.timeFrame;
  // Without "min" in the time frame the interval is "30"; with it, every non-blank character other
  // than "min" is kept: "5 min" gives "5", "15min" gives "15".
  std::string interval = "30";
  if (period.find("min") != std::string::npos) {
    interval.clear();
    for (std::size_t i = 0; i < period.size(); ++i) {
      if (period.compare(i, 3, "min") == 0) {
        i += 2;
      } else if (period[i] != ' ') {
        interval += period[i];
      }
    }
  }
  // A variant outside 1 to 6 is used as 6.
  const int variant = m_intradayVariant >= 1 && m_intradayVariant <= 6 ? m_intradayVariant : 6;
  const QuoteHostSettings settings = LoadQuoteHosts(services.dataFolder);
  const std::string host = HostFor(
      request, services, variant == 1 ? QuoteHostRole::kChartData1 : QuoteHostRole::kChartData2);
  // Variant 1 also appends ":255" to the interval.
  std::string url = "http://" + host + kPaths[variant - 1] +
                    "?User=" + EncodeQueryValue(settings.chartDataUser) +
                    "&Pswd=" + EncodeQueryValue(settings.chartDataPassword) +
                    "&DataType=DATA&Symbol=" + EncodeQueryValue(request.entryLabel) +
                    "&Interval=" + EncodeQueryValue(interval) + (variant == 1 ? ":255" : "");
  // Each call moves to the next variant, 6 wrapping to 1; a starting value of 0 uses variant 6 and
  // then stores 1.
  if (++m_intradayVariant >= 7) m_intradayVariant = 1;
  return url;
}

void CQuoteDownloader::DownloadIntraday(const QuoteRequest& request, const QuoteServices& services,
                                        AnalysisPane& q, QuoteLoad& load) {
  std::string url;
  if (request.intradaySource == "Data Source 1") {
    url = NextIntradayUrl(request, services);
  } else {
    const CUrlSettings& urls = services.urls();
    // The specified intraday URL is joined as prefix, encoded label and suffix, without a host
    // check.
    url = urls.m_intradayUrl + EncodeQueryValue(request.entryLabel) + urls.m_intradaySuffix;
  }
  // Only the host is shown, so the account in the query stays out of the message.
  load.askedFrom = AskedFromUrl(url);
  const std::string path = ResolveDataPath(services.dataFolder, kIntradayFile);
  // A failed download leaves the buffer empty rather than parsing an older file's text.
  std::fill(q.downloadBuffer.begin(), q.downloadBuffer.end(), '\0');
  // The file is read only when the download succeeded.
  if (services.http.DownloadToFile(url, path)) ReadFileIntoBuffer(path, q);
}

void CQuoteDownloader::LoadIndianPage(const QuoteRequest& request, const QuoteServices& services,
                                      AnalysisPane& q, QuoteLoad& load) {
  const CUrlSettings& urls = services.urls();
  std::string symbol = request.entryLabel;
  for (const char* exchange : {".BO", ".NS"})
    for (std::size_t at; (at = symbol.find(exchange)) != std::string::npos;) symbol.erase(at, 3);
  const std::string url = urls.m_historyUrl + EncodeQueryValue(symbol) + urls.m_historySuffix;
  load.askedFrom = AskedFromUrl(url);
  const std::string path = ResolveDataPath(services.dataFolder, kIntradayFile);
  std::fill(q.downloadBuffer.begin(), q.downloadBuffer.end(), '\0');
  if (!services.http.DownloadToFile(url, path)) return;
  ReadFileIntoBuffer(path, q);
  // The page is read the way a user's own quote file is.
  load.historyLoaded = ReadQuoteFile(q, request.entryLabel, services.ui, true);
  ComputeDailyAxisMarks(q);
}

}  // namespace tarvex
