#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "candles/CandlestickPane.h"
#include "core/AnalysisPane.h"
#include "indicators/IndicatorSet.h"
#include "optimize/BackTest.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/Services.h"
#include "quotes/CCurrencyLoader.h"
#include "quotes/CEodReader.h"
#include "quotes/CIntradayReader.h"
#include "quotes/CListHolder.h"
#include "quotes/CListQuoteLoader.h"
#include "quotes/CQuoteDownloader.h"
#include "quotes/CQuoteSaver.h"
#include "quotes/PriceAdjustment.h"
#include "reports/CandleList.h"
#include "settings/COptionsDlg.h"
#include "settings/CUrlSettings.h"
#include "settings/FilePaths.h"
#include "settings/SettingsAccess.h"
#include "signals/TaSummary.h"

namespace tarvex {

// The quote sources a run loads from, as `m_quoteSource` holds them.
inline constexpr int kEndOfDaySource = 1;
inline constexpr int kWebDownloadSource = 2;
inline constexpr int kHistoricalFileSource = 6;
inline constexpr int kIntradaySource = 8;
inline constexpr int kCurrencySource = 9;

// The fewest bars an analysis gives figures for; a history loaded with fewer is too short.
inline constexpr int kBarsToAnalyse = 6;

// The analysis document: the settings that say which symbol is analysed, from which source and
// with which parameters; the quote series; and every analysis component as a member. Nothing is
// shared between documents. Construct it on the heap: it holds every fixed-size array.
class CZorvanDoc {
 public:
  explicit CZorvanDoc(Services services);
  ~CZorvanDoc();
  CZorvanDoc(const CZorvanDoc&) = delete;
  CZorvanDoc& operator=(const CZorvanDoc&) = delete;

  const Services& services() const { return services_; }
  UserInterface& ui() const { return services_.ui; }
  const Clock& clock() const { return services_.clock; }
  HttpClient& http() const { return services_.http; }
  const DataFolder& dataFolder() const { return services_.dataFolder; }
  // What the settings files' dialogs need of the document.
  SettingsAccess settings() const { return {services_.ui, services_.dataFolder}; }

  // True while a batch run over a list is going on: loaders then keep their messages to
  // themselves.
  bool InBatchRun() const { return m_batchRun == 1; }
  // Shows a message unless a batch run is going on.
  void MessageUnlessBatch(const std::string& text) const;

  // Recognises the candlestick patterns of the series and writes the candle list page (a scan
  // looks at the newest bar only and keeps no page of each symbol).
  void RecogniseCandles();
  // Opens the candle list page with the system's default handler.
  void ShowCandleList() const;
  // Takes the holdings of list n's position tracking file into the list's rows. The list holder
  // reaches the position tracking through the document: the quote components do not depend on
  // the signal components. A tracking file that cannot be read or created is said; false then.
  bool TrackListPositions(ListRows& rows, int n) const;

  // ---- settings ----
  std::string m_entryLabel = "YHOO";
  std::string m_entryCode = "YHOO";
  std::string m_symbol;
  std::string m_paramSet = "1";
  std::string m_eodPathChoice;
  std::string m_eodPathVariant = "0";
  std::string m_histPathChoice;
  std::string m_intradayPathChoice;
  std::string m_paramSetName = "Set 1";
  std::string m_webUrlLoaded = "0";
  int m_barsMode = 1;
  int m_quoteSource = 0;  // one of the quote source codes below
  int m_displayMode = -1;
  int m_runStamp = 0;
  int m_listCursor = 0;
  int m_csvDialect = 1;
  int m_batchRun = -1;
  int m_histFolderChoice = 0;
  int m_online = 1;
  // How stored histories are adjusted for their splits and dividends (Options).
  PriceAdjustment m_priceAdjustment = PriceAdjustment::kSplits;
  int m_liveQuoteMode = 1;
  int m_forecastOn = 0;
  double m_forecastPercent = 2.0;
  int m_scrollPending = 0;  // a new document has no pending scroll
  // One host[:port] for every quote-service role of this document's requests (tarvex-cli
  // --quote-host); empty: the hosts of "\QuoteHosts.txt".
  std::string m_quoteHostOverride;
  // Base URLs of quote providers for this document's requests, by provider name (tarvex-cli
  // --provider-url); they win over those of "\Providers.txt".
  std::map<std::string, std::string> m_providerUrls;
  // Where the loader of the last run asked for quotes ("from HOST", a file, "in FOLDER"), or why
  // it asked nowhere; the run names it when nothing came back.
  std::string m_quotesAskedFrom;
  // What the user can do about it, said after it when nothing came back (how to choose quote
  // providers when the run asked the quote service of "\QuoteHosts.txt").
  std::string m_quotesHint;
  // Set by an analysis run outside a batch that got fewer bars than the indicators need (none
  // at all, or fewer than kBarsToAnalyse); tarvex-cli exits non-zero on it.
  bool m_quotesMissing = false;

  // 1 while a scan of many symbols analyses this document's symbol for its summary row only:
  // the run then leaves out what no row shows (the chart-type indicators, the candle list page).
  int m_scanRun = 0;

  // Optimisation state: 1 during a Multi-AIO run, 1 once an optimisation has finished.
  int m_multiAioMode = 0;
  int m_optimisationDone = 0;

  // File-path slot last read: its two texts (prefix and suffix).
  std::string m_pathPrefix;
  std::string m_pathSuffix;
  // Indicators the all-indicator optimisation works on (1 = optimise), in the summary order
  // (kSummaryOrder: BBI, MA, ITA, ...).
  std::array<int, kBackTestedIndicators> m_optimiseFlags = kDefaultOptimiseFlags;
  // Bar counts of the Multi-AIO run (the first eight have a meaning).
  std::array<int, 40> m_multiAioCounts{10, 20, 30, 60, 90, 120, 0, 0};

  // Back-test settings ("\BTsettings.txt"): the choices every back-test and optimisation
  // follows, and the indicator of the single back-test (0 MA .. 15 BBI).
  BackTestChoices m_btChoices;
  int m_btIndicator = 5;
  // Back-test summary: 50 rows of name, total gain %, number of trades, gain per trade (rows
  // 0..16 used), and the header texts of the last single-indicator back-test.
  BackTestSummary m_btSummary;
  BackTestHeader btHeader;
  // The symbol an optimisation works on, and the daily-optimisation flag that an ordinary
  // optimisation run clears.
  std::string m_optSymbol;
  int m_dailyRunning = 0;
  // The optimal-parameter file whose records analysis runs apply (0 "\opd.txt" .. 11), and the
  // number of days of the daily optimisation.
  int m_optFileIndex = 0;
  int m_dailyDays = 20;

  // ---- components, in construction order ----
  AnalysisPane quotes;
  CQuoteDownloader downloader;
  // Every indicator component's lines, signal lists and trends.
  IndicatorSet indicators;
  CListHolder lists;
  CListQuoteLoader listQuotes;
  CEodReader eodReader;
  CandlestickPane candles;
  // The candle list page of the newest run.
  CandleListFile candleList;
  CIntradayReader intradayReader;
  COptionsDlg options;
  CUrlSettings urlSettings;
  CQuoteSaver saver;
  CCurrencyLoader currencyLoader;
  CBackTestDlg backTest;
  ParameterOptimiser optimiser;
  // The TA summary with its tables (summary grid, sort keys, row indices).
  TASummaryPane taSummary;

 private:
  Services services_;
};

// The analysis run: clears the series, reloads the parameter files, loads the quotes of
// `m_quoteSource`, repairs gaps and computes every component, then asks the views to redraw.
void RunAnalysis(CZorvanDoc& doc);

// The part of the run after loading: repair gaps, floor the volume, compute every component in
// the binding order. The series must hold more than two bars.
void AnalyseLoadedSeries(CZorvanDoc& doc);

// The two repair steps of a run, separately callable for tests.
void RepairMissingValues(AnalysisPane& quotes);
void ApplyVolumeFloor(AnalysisPane& quotes);

}  // namespace tarvex
