#pragma once
// What the harnesses share: reading an input as choices and parts, a per-process world (data
// folder, quiet user interface, scripted quote host, fixed clock), the histories the project
// carries, and the analysis with its chart page and reports.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace tarvex::fuzz {

// Stops the process when a property of the program does not hold: libFuzzer keeps the input as
// a crash, and the regression test fails.
[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::tarvex::fuzz::CheckFailed(#condition, __FILE__, __LINE__))

// Separates the parts of an input that holds several files or answers.
inline constexpr char kPartSeparator = '\x1e';

// An input read front to back: a variant byte, then texts.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}

  // One of `count` variants, from the next byte (0 once the input is used up).
  std::size_t Choose(std::size_t count);
  // Everything not read yet.
  std::string Rest();
  // The rest split at the part separator into at most `maxParts` texts; the last part takes
  // whatever follows, separators included. Missing parts are empty.
  std::vector<std::string> Parts(std::size_t maxParts);

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// An input as FuzzInput reads it: the variant byte, then the parts joined by the separator.
std::string SeedInput(std::size_t variant, std::initializer_list<std::string> parts);

// A user interface that shows nothing. Dialogs are answered by `dialogAnswer` after `onDialog`
// (when set) has edited the model; OK is refused when the model does not validate.
class QuietUserInterface : public UserInterface {
 public:
  void Message(const std::string& text) override { messages.push_back(text); }
  void ShowStatus(const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void OpenDocument(const std::string&) override {}
  bool RunDialog(DialogModel& model) override;
  void ShowView(ViewKind) override {}
  void UpdateAllViews() override {}

  std::vector<std::string> messages;
  std::function<void(DialogModel&)> onDialog;
  bool dialogAnswer = false;
};

// A quote host that answers from a script: the k-th request (GET or download) gets answer k,
// the last answer repeating. A download writes its answer into the file.
class ScriptedHttpClient : public HttpClient {
 public:
  std::string Get(const HttpRequest& request) override;
  bool DownloadToFile(const std::string& url, const std::string& path) override;

  std::vector<std::string> answers;
  std::vector<std::string> requested;  // host + path of each GET, the URL of each download

 private:
  const std::string& Next();
};

// The day the documents' clock stands on. The carried histories reach well beyond it.
inline constexpr LocalDateTime kFuzzToday{2019, 6, 28, 12, 0, 0, 5};

// The per-process world of the harnesses. Its data folder is a fresh temporary folder made the
// documents' data folder on first use and removed when the process ends.
class World {
 public:
  static World& Get();

  // Empties the data folder and answers the document in the state of a new one, with a fresh
  // user interface and an empty host script. The document's requests all go to one loopback
  // host that is never contacted.
  CZorvanDoc& FreshDocument();
  CZorvanDoc& doc() { return *doc_; }

  // Writes a file below the data folder ("Currency/X.csv"), creating its folders.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  const std::string& folder() const { return folder_; }

  QuietUserInterface ui;
  ScriptedHttpClient http;
  FixedClock clock{kFuzzToday};

 private:
  World();
  ~World();
  void EmptyFolder() const;

  std::string folder_;
  std::unique_ptr<DataFolder> dataFolder_;
  std::unique_ptr<CZorvanDoc> doc_;
  std::unique_ptr<CZorvanDoc> fresh_;  // what a new document holds
};

// One row of a history the project carries ("Date,Open,High,Low,Close,Adj Close,Volume", oldest
// first); rows without a price ("null") are left out.
struct HistoryRow {
  std::string date;  // YYYY-MM-DD
  std::string open, high, low, close, adjClose, volume;
};
// The rows of a carried history up to `lastDate` (YYYY-MM-DD). Stops the process when the
// history is missing: a harness never runs on nothing.
const std::vector<HistoryRow>& CarriedHistory(const std::string& fileName,
                                              const std::string& lastDate = "2019-06-28");
// The carried histories the seeds and analyses use.
inline constexpr const char* kSeedHistory = "600519.SS.csv";
inline constexpr const char* kSecondHistory = "000001.SS.csv";

// The last `count` rows of a history as a currency file: header "Date,Open,High,Low,Close,
// Volume", dates "MM/DD/YY", oldest first.
std::string CurrencyFileText(const std::vector<HistoryRow>& rows, std::size_t count);
// The same rows as a history answer of the quote service: "Date,Open,High,Low,Close,Volume,
// Adj Close", newest first.
std::string HistoryAnswerText(const std::vector<HistoryRow>& rows, std::size_t count);

// The properties every loaded series keeps: a bar count within the arrays and finite numbers.
void CheckSeries(const AnalysisPane& quotes);

// Paints the chart page (and the quote table) of the analysed document on a recording canvas and
// makes every report of it: results, candle list, back-test page, TA summary row and page, best
// parameters. Does nothing while the series holds fewer than three bars.
void ReportOn(CZorvanDoc& doc);

// Analyses the series a reader left in the document (as the analysis run does after loading)
// and reports on it.
void AnalyseAndReport(CZorvanDoc& doc);

// Runs the analysis of `symbol` from its currency file, written from the newest 400 rows of the
// seed history, with whatever settings files the data folder holds, and reports on it.
void RunAnalysisOfCarriedHistory(CZorvanDoc& doc, const std::string& symbol);

// Writes the Options file: the built-in choices with the given fields changed. Call it on a
// document fresh from World::FreshDocument, before any Options file exists.
void WriteOptions(CZorvanDoc& doc, std::initializer_list<std::pair<int, std::string>> changes);

}  // namespace tarvex::fuzz
