/*
 * Provides the process-wide world the harnesses share: a temporary data folder, a dialog-answering
 * user interface, a scripted HTTP client and one reused document that FreshDocument resets between
 * inputs. FuzzInput cuts the fuzzer's bytes the same way SeedInput builds them: one byte chosen as
 * a variant, then parts joined by the separator or the rest taken whole. Carried histories are
 * read once from the test data and cached, then turned into quote-file or service-answer text. The
 * analysis and report helpers check the loaded series and drive the chart and report pages. A
 * FUZZ_CHECK that fails ends in CheckFailed.
 */
#include "support/FuzzSupport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chart/CZVView.h"
#include "chart/RecordingCanvas.h"
#include "document/ChartSnapshot.h"
#include "document/DocumentSettings.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "optimize/BackTest.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "reports/BestParameters.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace tarvex::fuzz {

// Aborting lets the fuzzer record the input as a crash, with the failed condition printed first.
void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
  std::abort();
}

std::size_t FuzzInput::Choose(std::size_t count) {
  // With the input used up or a count of zero, no byte is consumed and the result is 0.
  if (pos_ >= text_.size() || count == 0) return 0;
  return static_cast<unsigned char>(text_[pos_++]) % count;
}

std::string FuzzInput::Rest() {
  // pos_ is left at the end, so any later Choose returns 0 and Rest returns an empty string.
  std::string rest = text_.substr(pos_);
  pos_ = text_.size();
  return rest;
}

std::vector<std::string> FuzzInput::Parts(std::size_t maxParts) {
  // Always returns maxParts strings, with missing parts left empty. The last part takes everything
  // left, separators included.
  std::vector<std::string> parts(maxParts);
  for (std::size_t k = 0; k < maxParts && pos_ <= text_.size(); ++k) {
    const std::size_t end = k + 1 < maxParts ? text_.find(kPartSeparator, pos_) : std::string::npos;
    parts[k] = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    // Setting pos_ one past the end marks the input as used up, so the loop's pos_ <= size test
    // stops. For example, "a" followed by a separator with three parts gives "a", "", "": the
    // second part starts exactly at the end.
    pos_ = end == std::string::npos ? text_.size() + 1 : end + 1;
  }
  return parts;
}

std::string SeedInput(std::size_t variant, std::initializer_list<std::string> parts) {
  // The variant is stored as one byte, and Choose reduces that byte modulo the count.
  std::string input(1, static_cast<char>(variant));
  bool first = true;
  for (const std::string& part : parts) {
    if (!first) input += kPartSeparator;
    input += part;
    first = false;
  }
  return input;
}

bool QuietUserInterface::RunDialog(DialogModel& model) {
  if (onDialog) onDialog(model);
  // OK counts only when dialogAnswer is set and Validate returns an empty message. A dialog
  // answered OK with invalid fields acts as cancelled.
  return dialogAnswer && model.Validate().empty();
}

const std::string& ScriptedHttpClient::Next() {
  static const std::string kNothing;
  if (answers.empty()) return kNothing;
  // The caller must push the request first, or size() - 1 wraps around. Request k gets answer k,
  // and later requests repeat the last one: with answers {a, b}, the third request gets b.
  const std::size_t k = requested.size() - 1;
  return answers[k < answers.size() ? k : answers.size() - 1];
}

std::string ScriptedHttpClient::Get(const HttpRequest& request) {
  requested.push_back(request.host + request.path);
  const std::string& answer = Next();
  // The answer is cut to the request's maxBytes, as a bounded read would be.
  return answer.substr(0, request.maxBytes);
}

bool ScriptedHttpClient::DownloadToFile(const std::string& url, const std::string& path) {
  requested.push_back(url);
  return WriteFileAtomic(path, Next());
}

World& World::Get() {
  // Built on first use and destroyed at process exit, so every harness in the process shares one
  // folder and one document.
  static World world;
  return world;
}

World::World() {
  std::string pattern = (fs::temp_directory_path() / "tarvex-fuzz-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer. Without a
  // folder nothing can run, so the process aborts.
  if (!mkdtemp(pattern.data())) {
    std::perror("tarvex-fuzz: cannot make a data folder");
    std::abort();
  }
  folder_ = pattern;
  dataFolder_ = std::make_unique<DataFolder>(folder_);
}

World::~World() {
  // Both documents are released before the folder is removed. Errors are collected rather than
  // thrown during exit.
  doc_.reset();
  fresh_.reset();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void World::EmptyFolder() const {
  std::error_code ignored;
  // The folder itself stays, because dataFolder_ was made for this path once.
  for (const auto& entry : fs::directory_iterator(folder_, ignored))
    fs::remove_all(entry.path(), ignored);
}

namespace {

// Gives a document the state a new one has, for everything a reader, the analysis run or a
// report reads. Constructing a document afresh allocates every buffer of every component again,
// which costs far more than most inputs take to read, so one document serves the whole process.
void RestoreNewState(CZorvanDoc& doc, const CZorvanDoc& fresh) {
  // fresh_ is only read here, so every copy restores a value exactly as constructed.
  doc.m_entryLabel = fresh.m_entryLabel;
  doc.m_entryCode = fresh.m_entryCode;
  doc.m_symbol = fresh.m_symbol;
  doc.m_paramSet = fresh.m_paramSet;
  doc.m_eodPathChoice = fresh.m_eodPathChoice;
  doc.m_eodPathVariant = fresh.m_eodPathVariant;
  doc.m_histPathChoice = fresh.m_histPathChoice;
  doc.m_intradayPathChoice = fresh.m_intradayPathChoice;
  doc.m_paramSetName = fresh.m_paramSetName;
  doc.m_webUrlLoaded = fresh.m_webUrlLoaded;
  doc.m_barsMode = fresh.m_barsMode;
  doc.m_quoteSource = fresh.m_quoteSource;
  doc.m_displayMode = fresh.m_displayMode;
  doc.m_runStamp = fresh.m_runStamp;
  doc.m_listCursor = fresh.m_listCursor;
  doc.m_csvDialect = fresh.m_csvDialect;
  doc.m_batchRun = fresh.m_batchRun;
  doc.m_histFolderChoice = fresh.m_histFolderChoice;
  doc.m_online = fresh.m_online;
  doc.m_liveQuoteMode = fresh.m_liveQuoteMode;
  doc.m_forecastOn = fresh.m_forecastOn;
  doc.m_forecastPercent = fresh.m_forecastPercent;
  doc.m_scrollPending = fresh.m_scrollPending;
  doc.m_quotesAskedFrom = fresh.m_quotesAskedFrom;
  doc.indicators.reuseBbiVote = fresh.indicators.reuseBbiVote;
  doc.m_multiAioMode = fresh.m_multiAioMode;
  doc.m_optimisationDone = fresh.m_optimisationDone;
  doc.indicators.volumeIndicatorsOn = fresh.indicators.volumeIndicatorsOn;
  doc.m_pathPrefix = fresh.m_pathPrefix;
  doc.m_pathSuffix = fresh.m_pathSuffix;
  doc.m_optimiseFlags = fresh.m_optimiseFlags;
  doc.m_multiAioCounts = fresh.m_multiAioCounts;
  doc.m_btChoices = fresh.m_btChoices;
  doc.m_btIndicator = fresh.m_btIndicator;
  doc.m_btSummary = fresh.m_btSummary;
  doc.btHeader.indicator = fresh.btHeader.indicator;
  doc.btHeader.quotes = fresh.btHeader.quotes;
  doc.btHeader.price = fresh.btHeader.price;
  doc.btHeader.side = fresh.btHeader.side;
  doc.m_optSymbol = fresh.m_optSymbol;
  doc.m_dailyRunning = fresh.m_dailyRunning;
  doc.m_optFileIndex = fresh.m_optFileIndex;
  doc.m_dailyDays = fresh.m_dailyDays;

  AnalysisPane& q = doc.quotes;
  // The series are cleared in place, not copied from the fresh document.
  q.ClearSeries();
  q.altDates = fresh.quotes.altDates;
  q.textParams1 = fresh.quotes.textParams1;
  q.textParams2 = fresh.quotes.textParams2;
  q.textParams3 = fresh.quotes.textParams3;
  q.intParams = fresh.quotes.intParams;
  q.intParams2 = fresh.quotes.intParams2;
  q.realParams = fresh.quotes.realParams;
  q.realParams2 = fresh.quotes.realParams2;
  q.bbiWeights = fresh.quotes.bbiWeights;
  q.barInts = fresh.quotes.barInts;

  doc.downloader = fresh.downloader;
  doc.lists = fresh.lists;
  doc.listQuotes = fresh.listQuotes;
  doc.eodReader = fresh.eodReader;
  doc.intradayReader = fresh.intradayReader;
  doc.options = fresh.options;
  doc.urlSettings = fresh.urlSettings;
  doc.saver = fresh.saver;
  doc.backTest = fresh.backTest;
  doc.optimiser.results = fresh.optimiser.results;
  doc.optimiser.fileLabel = fresh.optimiser.fileLabel;
  doc.optimiser.multiIndex = fresh.optimiser.multiIndex;
  doc.optimiser.daily = fresh.optimiser.daily;
  doc.taSummary.Prepare();
  doc.taSummary.quoteCounts = fresh.taSummary.quoteCounts;
}

}  // namespace

CZorvanDoc& World::FreshDocument() {
  // Files are removed first, so files written for one input never reach the next. Callers must
  // write their files after this call.
  EmptyFolder();
  ui = QuietUserInterface{};
  http.answers.clear();
  http.requested.clear();
  // Both documents are built once and bound to the world's own ui, clock, http and data folder.
  if (!doc_) {
    doc_ = std::make_unique<CZorvanDoc>(Services{ui, clock, http, *dataFolder_});
    fresh_ = std::make_unique<CZorvanDoc>(Services{ui, clock, http, *dataFolder_});
  }
  RestoreNewState(*doc_, *fresh_);
  // Every role of the quote service goes to the scripted host.
  doc_->m_quoteHostOverride = "127.0.0.1:9";
  return *doc_;
}

// Parent folders are created, so names like "Currency/600519.SS.csv" work. Binary mode writes zero
// bytes and carriage returns unchanged. Errors are ignored.
void World::WriteFile(const std::string& relative, const std::string& bytes) const {
  const fs::path target = fs::path(folder_) / relative;
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  std::ofstream out(target, std::ios::binary);
  out << bytes;
}

// A missing file reads as an empty string.
std::string World::ReadFile(const std::string& relative) const {
  std::ifstream in(fs::path(folder_) / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// getline drops a trailing empty field: "a,b," gives two fields, and an empty line gives none.
std::vector<std::string> SplitComma(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, ',')) fields.push_back(field);
  return fields;
}

std::vector<HistoryRow> ReadHistory(const std::string& fileName, const std::string& lastDate) {
  const fs::path path = fs::path(TARVEX_SOURCE_DIR) / "tests" / "data" / "quotes" / fileName;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "tarvex-fuzz: the carried history %s is missing\n", path.c_str());
    std::abort();
  }
  std::vector<HistoryRow> rows;
  std::string line;
  // The first line is a header and is skipped.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = SplitComma(line);
    // Lines with fewer than seven fields, or containing "null", are skipped. Dates compare as
    // text, which follows calendar order for zero-padded year-month-day dates.
    if (f.size() < 7 || line.find("null") != std::string::npos || f[0] > lastDate) continue;
    rows.push_back(HistoryRow{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  // Fewer than 400 rows would not cover the 400-row currency file RunAnalysisOfCarriedHistory
  // writes.
  if (rows.size() < 400) {
    std::fprintf(stderr, "tarvex-fuzz: the carried history %s is too short\n", path.c_str());
    std::abort();
  }
  return rows;
}

}  // namespace

const std::vector<HistoryRow>& CarriedHistory(const std::string& fileName,
                                              const std::string& lastDate) {
  // Histories are keyed by file name and last date and read once per process. Map nodes do not
  // move, so the returned reference stays valid.
  static std::map<std::string, std::vector<HistoryRow>> histories;
  const std::string key = fileName + "@" + lastDate;
  auto it = histories.find(key);
  if (it == histories.end()) it = histories.emplace(key, ReadHistory(fileName, lastDate)).first;
  return it->second;
}

std::string CurrencyFileText(const std::vector<HistoryRow>& rows, std::size_t count) {
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  // The last count rows are written oldest first, or every row when there are fewer.
  const std::size_t first = rows.size() > count ? rows.size() - count : 0;
  for (std::size_t i = first; i < rows.size(); ++i) {
    const HistoryRow& r = rows[i];
    // Year-month-day becomes month/day/two-digit year: "2016-12-30" gives "12/30/16".
    const std::string date =
        r.date.substr(5, 2) + "/" + r.date.substr(8, 2) + "/" + r.date.substr(2, 2);
    text +=
        date + "," + r.open + "," + r.high + "," + r.low + "," + r.close + "," + r.volume + "\n";
  }
  return text;
}

std::string HistoryAnswerText(const std::vector<HistoryRow>& rows, std::size_t count) {
  std::string text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
  const std::size_t first = rows.size() > count ? rows.size() - count : 0;
  // Rows are written newest first. The unsigned countdown stops at first without wrapping: with
  // 500 rows and a count of 420, rows 499 down to 80.
  for (std::size_t i = rows.size(); i-- > first;) {
    const HistoryRow& r = rows[i];
    text += r.date + "," + r.open + "," + r.high + "," + r.low + "," + r.close + "," + r.volume +
            "," + r.adjClose + "\n";
  }
  return text;
}

void CheckSeries(const AnalysisPane& q) {
  // The bar count must lie in [0, kMaxBars], and every price and volume of each bar must be
  // finite.
  FUZZ_CHECK(q.barCount >= 0 && q.barCount <= kMaxBars);
  for (int i = 0; i < q.barCount; ++i) {
    FUZZ_CHECK(std::isfinite(q.open[i]) && std::isfinite(q.high[i]) && std::isfinite(q.low[i]));
    FUZZ_CHECK(std::isfinite(q.close[i]) && std::isfinite(q.adjClose[i]));
    FUZZ_CHECK(std::isfinite(q.volume[i]));
  }
}

void ReportOn(CZorvanDoc& doc) {
  // Series of two bars or fewer are not reported on.
  if (doc.quotes.barCount <= 2) return;
  CZVView view;
  RecordingCanvas canvas;
  view.OnInitialUpdate();
  const auto input = TakeChartInput(doc);
  view.Paint(*input, canvas);
  // The table is painted from a copy, so the snapshot's own display mode is left untouched.
  auto table = std::make_shared<ChartInput>(*input);
  table->displayMode = 1;  // the plain quote table
  view.Paint(*table, canvas);

  // Only the formatted results are required to be non-empty; the other pages just have to be
  // produced without failing.
  FUZZ_CHECK(!FormatResults(doc).empty());
  CandleListPage(doc.m_symbol, doc.quotes, doc.candles);
  RunBackTest(doc, doc.backTest, BackTestMode::Full);
  doc.taSummary.Prepare();
  CollectSummaryRow(doc, 0);
  doc.taSummary.Sort();
  SummaryPageText(doc);
  BestParametersPage(doc.optimiser.results);
}

void AnalyseAndReport(CZorvanDoc& doc) {
  // The series is checked before the short-series return, so even one- or two-bar loads are
  // checked.
  CheckSeries(doc.quotes);
  if (doc.quotes.barCount <= 2) return;
  AnalyseLoadedSeries(doc);
  ReportOn(doc);
}

void RunAnalysisOfCarriedHistory(CZorvanDoc& doc, const std::string& symbol) {
  // The file name follows the symbol the document is given below.
  World::Get().WriteFile("Currency/" + symbol + ".csv",
                         CurrencyFileText(CarriedHistory(kSeedHistory), 400));
  doc.m_entryLabel = doc.m_entryCode = doc.m_symbol = symbol;
  doc.m_quoteSource = 9;
  RunAnalysis(doc);
  CheckSeries(doc.quotes);
  ReportOn(doc);
}

void WriteOptions(CZorvanDoc& doc, std::initializer_list<std::pair<int, std::string>> changes) {
  // This relies on no Options file existing yet, as right after FreshDocument. Otherwise the
  // changes would apply on top of that file's values.
  LoadOptions(doc);  // without a file: the built-in choices
  std::array<std::string, COptionsDlg::kFieldCount> texts = doc.options.texts;
  // Changes apply in order, so a later change to the same field wins. Each field must be below
  // kFieldCount.
  for (const auto& [field, text] : changes) texts[static_cast<std::size_t>(field)] = text;
  WriteSettingsRecord(ResolveDataPath(doc.dataFolder(), kOptionsFile), texts);
}

}  // namespace tarvex::fuzz
