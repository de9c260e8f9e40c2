#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/HistoryRows.h"
#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;
struct LocalDateTime;

// Quote source 2: daily and weekly histories, live snapshots and intraday chart data from the
// quote service, for Shanghai and Shenzhen symbols.
class CQuoteDownloader {
 public:
  static constexpr int kShanghaiShenzhen = 7;
  static constexpr int kOtherMarket = -100;
  // Bars a history parse stores at most (the newest ones).
  static constexpr int kMaxHistoryBars = 398;
  // Reads stop at these sizes, so that the text always fits its buffer.
  static constexpr std::size_t kHistoryReadLimit = 280001;
  static constexpr std::size_t kSnapshotReadLimit = 98001;
  static constexpr std::size_t kFileReadLimit = 980001;
  // A history from the user's specified source is read whole, so that a long oldest-first
  // answer still gives its newest bars.
  static constexpr std::size_t kSpecifiedHistoryReadLimit = 16 * 1024 * 1024;
  static constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded";

  // 7 when the upper-cased text contains ".SS" or ".SZ" after its first character, else -100.
  static int ClassifyMarket(const std::string& text);
  // Splits "scheme://host/path" into the host (1 to 78 characters) and the path prefix from
  // the first "/" at least four characters after "//". False when no host results.
  static bool SplitUrl(const std::string& url, std::string& host, std::string& prefix);
  // Whether a URL asks for HTTPS ("https://", any letter case).
  static bool IsHttpsUrl(const std::string& url);
  // SplitUrl for one of the user's specified URLs: a URL without "//" is no URL at all, so the
  // URL file is read again and the URL dialog shown instead (no host results).
  static bool SplitSpecifiedUrl(const QuoteServices& services, const std::string& url,
                                std::string& host, std::string& prefix);

  // The loader of quote source 2, called by the analysis run.
  QuoteLoad Load(const QuoteRequest& request, const QuoteServices& services, AnalysisPane& quotes);
  // Forgets the live snapshot of the previous run, all of it.
  void ResetSnapshot();

  // ---- the steps of a load ----
  // Start and end of the history request from the local date; `daily` asks 40 months back,
  // otherwise 120.
  void ComputeRequestDates(const LocalDateTime& now, bool daily);
  // "/table.csv?s=..." for the entry label (encoded) and the request dates.
  std::string HistoryPath(const std::string& label, bool daily) const;
  // Requests the history of data source 1 or 2 into the download buffer and names the host in
  // `load`; false when no request could be made.
  bool RequestHistory(const QuoteRequest& request, const QuoteServices& services,
                      AnalysisPane& quotes, bool daily, QuoteLoad& load);
  // The history of the user's specified URL (plain HTTP or verified HTTPS): read in the layouts
  // of users' own files when it is in one, else by the history parser. A failed request is
  // said in a message (none in batch runs).
  void LoadSpecifiedHistory(const QuoteRequest& request, const QuoteServices& services,
                            AnalysisPane& quotes, QuoteLoad& load);
  // Parses the history text of the download buffer into the series, newest first; the
  // request's live-quote and forecast choices decide the bars in front. True when more than
  // five bars were stored (a history was loaded).
  bool ParseHistory(const QuoteRequest& request, AnalysisPane& quotes);
  // Puts the rows of a history (oldest first) into the series as the history parser puts its
  // lines: the newest kMaxHistoryBars, each adjusted by adjusted close / close and repaired;
  // with `liveFront` the snapshot and forecast bars go in front of the newest. Then the daily
  // axis marks. Every date is stored as the end-of-day readers store theirs (08-Jun-04). True
  // when more than five bars were stored.
  bool StoreHistoryRows(const QuoteRequest& request, AnalysisPane& quotes,
                        const std::vector<HistoryRow>& rows, bool liveFront);
  void FetchDelayedSnapshot(const QuoteRequest& request, const QuoteServices& services,
                            AnalysisPane& quotes);
  void ParseDelayedSnapshot(std::string_view text);
  void FetchEcnSnapshot(const QuoteRequest& request, const QuoteServices& services,
                        AnalysisPane& quotes);
  void ParseEcnSnapshot(std::string_view text, const std::string& code);
  // The chart-data URL of the next intraday download; every call moves on to the next of the
  // six endpoint variants.
  std::string NextIntradayUrl(const QuoteRequest& request, const QuoteServices& services);
  // Downloads the intraday text into the data folder's "test.html" and the download buffer.
  void DownloadIntraday(const QuoteRequest& request, const QuoteServices& services,
                        AnalysisPane& quotes, QuoteLoad& load);

  int m_startMonth = 0, m_startDay = 0, m_startYear = 0;
  int m_endMonth = 0, m_endDay = 0, m_endYear = 0;
  int m_snapMerged = 0;
  int m_market = kOtherMarket;
  int m_intradayVariant = 1;
  double m_snapPrice = 0.0;
  double m_snapVolume = 0.0;
  double m_snapLow = 0.0;
  double m_snapHigh = 0.0;
  double m_snapOpen = 0.0;
  // Cleared with the snapshot; the forecast sets the first three to 0. Nothing reads them.
  std::array<double, 4> m_snapExtra{};
  std::string m_snapDate;
  std::string m_snapTime;
  std::string m_snapLabel;
  std::string m_snapChange;
  // 1 while the quote saver saves the layout that writes both close columns: the history is
  // then stored as delivered, without the adjustment by adjusted close / close. Set by the
  // quote saver.
  int m_keepDeliveredPrices = 0;

 private:
  void ClearForLoad();
  void LoadIndianPage(const QuoteRequest& request, const QuoteServices& services,
                      AnalysisPane& quotes, QuoteLoad& load);
  // Bar n of a history has its prices: put the live bars in front of the newest (with
  // `liveFront`), adjust and repair it; returns the index of the next bar.
  int FinishHistoryBar(const QuoteRequest& request, AnalysisPane& quotes, int n, bool liveFront);
  // Counts the bars; true when more than five: a history was loaded.
  static bool FinishHistory(AnalysisPane& quotes, int bars);
  // The newest history line: snapshot merge and forecast bar in front of it; returns the
  // index the line occupies afterwards.
  int PutSnapshotAndForecastInFront(const QuoteRequest& request, AnalysisPane& quotes);
  void MergeSnapshot(AnalysisPane& quotes);
  void AddForecastBar(AnalysisPane& quotes, double forecastPercent);
};

}  // namespace tarvex
