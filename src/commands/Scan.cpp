#include "commands/Scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "document/QuoteLoading.h"
#include "optimize/BackTest.h"
#include "optimize/OptimalParameterStore.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "quotes/HistoryFileLoader.h"
#include "reports/ScanPage.h"
#include "settings/COptionsDlg.h"
#include "settings/FilePaths.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// The back-test values and indicator selection every symbol of a scan starts from: those saved
// in the data folder, or a new document's where none are saved. Every symbol starts from them
// again, because a back-test cuts the document's number of quotes to the symbol's bars.
struct ScanSettings {
  BackTestChoices choices;
  int indicator = 0;
  std::array<int, kBackTestedIndicators> optimiseFlags{};

  static ScanSettings Of(const CZorvanDoc& doc) {
    return {doc.m_btChoices, doc.m_btIndicator, doc.m_optimiseFlags};
  }
  void ApplyTo(CZorvanDoc& doc) const {
    doc.m_btChoices = choices;
    doc.m_btIndicator = indicator;
    doc.m_optimiseFlags = optimiseFlags;
  }
  ScanBackTest Heading() const {
    return {choices.quoteCount, BackTestPriceText(choices.priceMode),
            BackTestSideText(choices.sideMode)};
  }
};

// The saved settings, as a new document starts with them (the back-test's) and as the
// optimisation's dialog would offer them (the indicator selection).
ScanSettings ReadScanSettings(CZorvanDoc& fresh) {
  ScanSettings settings = ScanSettings::Of(fresh);
  settings.optimiseFlags = SavedOptimiseFlags(fresh.dataFolder());
  return settings;
}

// The user interface of a worker's document: it keeps the last message as the reason a symbol
// could not be read, and shows nothing (the scan shows its own progress).
class WorkerInterface : public SilentUserInterface {
 public:
  explicit WorkerInterface(const std::atomic<bool>& stop) : stop_(stop) {}
  void Message(const std::string& text) override { lastMessage = text; }
  // A cancelled scan also ends the optimisation in progress at its next indicator.
  bool Cancelled() const override { return stop_; }

  std::string lastMessage;

 private:
  const std::atomic<bool>& stop_;
};

// The first four optimised parameters of back-test summary row `row`, joined by "/".
std::string OptimisedParameters(const ParameterOptimiser& optimiser, int row) {
  std::string text;
  const OptimalResults::Row& results = optimiser.results.rows[static_cast<std::size_t>(row)];
  for (int k = 0; k < 4; ++k) {
    const std::string& cell = results.parameters[static_cast<std::size_t>(k)];
    if (cell.empty()) continue;
    if (!text.empty()) text += '/';
    text += cell;
  }
  return text;
}

// One worker: a document of its own, in which it analyses one symbol after another. Nothing of
// one symbol reaches the next: every result a row reads is computed anew or reset first.
class ScanWorker {
 public:
  ScanWorker(const CZorvanDoc& origin, bool optimise, const std::atomic<bool>& stop)
      : optimise_(optimise), ui_(stop) {
    doc_ = std::make_unique<CZorvanDoc>(
        Services{ui_, origin.clock(), http_, origin.dataFolder()});
    doc_->m_batchRun = 1;
    doc_->m_scanRun = 1;
    settings_ = ReadScanSettings(*doc_);
  }

  CZorvanDoc& doc() { return *doc_; }
  ScanBackTest Heading() const { return settings_.Heading(); }

  ScanEntry Analyse(int position, const std::string& symbol) {
    CZorvanDoc& doc = *doc_;
    StartSymbol(symbol);
    RunAnalysis(doc);
    if (optimise_ && doc.quotes.barCount > 2) OptimiseSelectedIndicators(doc);
    TASummaryPane& summary = doc.taSummary;
    summary.ClearRow(0);
    CollectSummaryRow(doc, 0);

    ScanEntry entry;
    entry.position = position;
    entry.reason = ReasonForNoRow();
    if (entry.reason.empty()) {
      entry.row = summary.Row(0);
      if (optimise_)
        for (std::size_t k = 0; k < kSummaryOrder.size(); ++k)
          entry.optimisedParameters[k] =
              OptimisedParameters(doc.optimiser, SummaryRowOf(kSummaryOrder[k]));
    }
    entry.row.figures[SummaryRow::kSymbol] = symbol;
    return entry;
  }

 private:
  void StartSymbol(const std::string& symbol) {
    CZorvanDoc& doc = *doc_;
    settings_.ApplyTo(doc);
    doc.eodReader.m_historyLoaded = 0;
    for (auto& row : doc.m_btSummary)
      for (auto& text : row) text.clear();
    doc.optimiser.results.Clear();
    doc.optimiser.optimised.fill(false);
    doc.m_entryLabel = doc.m_entryCode = doc.m_symbol = symbol;
    doc.m_quoteSource = kHistoricalFileSource;
    ui_.lastMessage.clear();
  }

  // Why the symbol just analysed has no row in the table; empty when it has one.
  std::string ReasonForNoRow() {
    CZorvanDoc& doc = *doc_;
    const TASummaryPane& summary = doc.taSummary;
    if (summary.sortKeys[0] > "0") return {};
    if (!ui_.lastMessage.empty()) return ui_.lastMessage;
    const int bars = doc.quotes.barCount;
    if (bars == 0) {
      const std::string path = HistoricalFilePath(doc);
      return path.empty() || !FileExists(path) ? "no history file" : "no bars in its history file";
    }
    if (doc.eodReader.m_historyLoaded != 1) return Format("only %d bars", bars);
    if (doc.quotes.adjClose[0] <= 0) return "no price on the newest bar";
    return "Advance " + summary.sortKeys[0] + " is not ranked";
  }

  bool optimise_;
  WorkerInterface ui_;
  OfflineHttpClient http_;
  std::unique_ptr<CZorvanDoc> doc_;
  ScanSettings settings_;
};

// The settings files whose contents change a scan's rows, by the name a refused merge gives
// them; the back-test's only when the scan optimises.
struct SettingsFiles {
  const char* name;
  std::vector<std::string> files;
  bool optimisationOnly;
};

std::vector<SettingsFiles> ScanSettingsFiles() {
  std::vector<std::string> optimal;
  for (int k = 0; k < kOptimalFileCount; ++k) optimal.push_back(OptimalFileName(k));
  return {
      {"parameter sets",
       {"\\param4321.txt", "\\param4322.txt", "\\param4323.txt", "\\param4324.txt",
        "\\param450.txt"},
       false},
      {"options", {kOptionsFile}, false},
      {"BBI weights", {"\\bbiweight.txt"}, false},
      {"stored optimal parameters", optimal, false},
      {"back-test settings", {"\\BTsettings.txt"}, true},
      {"optimised indicators", {"\\AIObool.txt"}, true},
  };
}

// The fingerprint of some settings files as they stand (a missing file counts as an empty one).
std::string FilesFingerprint(const DataFolder& folder, const std::vector<std::string>& files) {
  constexpr std::uint64_t kMaxSettingsBytes = 16 * 1024 * 1024;
  std::string all;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadWholeFile(folder.File(file), kMaxSettingsBytes, bytes)) bytes.clear();
    all += file + "=" + Fingerprint(bytes) + "\n";
  }
  return Fingerprint(all);
}

ScanIdentity IdentityOf(CZorvanDoc& origin, const ScanRequest& request,
                        const std::vector<std::string>& symbols) {
  ScanIdentity identity;
  identity.shard = request.shard;
  identity.shards = request.shards;
  identity.symbols = symbols.size();
  for (const SettingsFiles& part : ScanSettingsFiles())
    if (request.optimise || !part.optimisationOnly)
      identity.settings.emplace_back(part.name, FilesFingerprint(origin.dataFolder(), part.files));
  LoadOptions(origin);
  identity.settings.emplace_back("price adjustment",
                                 origin.options.texts[COptionsDlg::kPriceAdjustment]);
  std::string list;
  for (const std::string& symbol : symbols) list += symbol + "\n";
  identity.settings.emplace_back("symbol list", Fingerprint(list));
  return identity;
}

// Positions (from 1) of the request's slice among `count` symbols.
std::vector<int> SlicePositions(std::size_t count, int shard, int shards) {
  std::vector<int> positions;
  for (std::size_t p = static_cast<std::size_t>(std::max(shard, 1)); p <= count;
       p += static_cast<std::size_t>(std::max(shards, 1)))
    positions.push_back(static_cast<int>(p));
  return positions;
}

// The work of a scan shared by its threads: the symbols, a counter that hands them out, and
// the entries each worker fills in at its symbol's place.
class ScanJob {
 public:
  ScanJob(const std::vector<std::string>& symbols, std::vector<int> positions)
      : symbols_(symbols), positions_(std::move(positions)), entries_(positions_.size()) {}

  void Work(ScanWorker& worker) {
    for (std::size_t k; !stop_ && (k = next_++) < positions_.size();) {
      const int position = positions_[k];
      entries_[k] = worker.Analyse(position, symbols_[static_cast<std::size_t>(position - 1)]);
      std::lock_guard<std::mutex> lock(mutex_);
      ++done_;
      changed_.notify_all();
    }
  }

  // Waits up to `wait` for more symbols to be done; returns how many are done.
  std::size_t WaitForProgress(std::size_t seen, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return done_ != seen; });
    return done_;
  }

  void Stop() { stop_ = true; }
  const std::atomic<bool>& StopFlag() const { return stop_; }
  std::size_t Size() const { return positions_.size(); }
  std::vector<ScanEntry> TakeEntries() { return std::move(entries_); }

 private:
  const std::vector<std::string>& symbols_;
  const std::vector<int> positions_;
  std::vector<ScanEntry> entries_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t done_ = 0;
};

}  // namespace

bool ReadSymbolList(const std::string& path, std::vector<std::string>& symbols) {
  constexpr std::size_t kMaxListBytes = 64 * 1024 * 1024;
  std::string text;
  if (!ReadWholeFile(path, kMaxListBytes, text)) return false;
  symbols.clear();
  std::string symbol;
  for (char c : text + '\n') {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
      if (!symbol.empty()) symbols.push_back(std::move(symbol));
      symbol.clear();
    } else {
      symbol += c;
    }
  }
  return true;
}

std::vector<std::string> ScanSymbols(CZorvanDoc& origin, const ScanRequest& request) {
  if (request.symbols.empty()) {
    LoadOptions(origin);
    return HistoricalFolderSymbols(origin);
  }
  std::vector<std::string> symbols;
  std::set<std::string> seen;
  for (const std::string& symbol : request.symbols)
    if (seen.insert(symbol).second) symbols.push_back(symbol);
  return symbols;
}

ScanResult RunScan(CZorvanDoc& origin, const ScanRequest& request) {
  const std::vector<std::string> symbols = ScanSymbols(origin, request);
  ScanJob job(symbols, SlicePositions(symbols.size(), request.shard, request.shards));
  const int threadCount =
      std::clamp(request.threads, 1, static_cast<int>(std::max<std::size_t>(job.Size(), 1)));
  std::vector<std::unique_ptr<ScanWorker>> workers;
  for (int t = 0; t < threadCount; ++t)
    workers.push_back(std::make_unique<ScanWorker>(origin, request.optimise, job.StopFlag()));

  UserInterface& ui = origin.ui();
  ui.SetProgressRange(static_cast<int>(job.Size()));
  std::vector<std::thread> threads;
  for (auto& worker : workers)
    threads.emplace_back([&job, &worker, &request] {
      // Every symbol's analysis reads the same settings files; a plain scan writes none of
      // them, so each thread reads them once. (The optimisation is left to read as it does.)
      std::optional<SettingsReadOnce> readOnce;
      if (!request.optimise) readOnce.emplace();
      job.Work(*worker);
    });
  ScanResult result;
  result.symbols = job.Size();
  // The progress steps once a symbol; a cancel stops the workers after the symbols they are
  // analysing.
  while (result.done < job.Size()) {
    if ((result.cancelled = ui.Cancelled())) {
      job.Stop();
      break;
    }
    const std::size_t done = job.WaitForProgress(result.done, std::chrono::milliseconds(50));
    for (; result.done < done && !ui.Cancelled(); ++result.done) ui.StepProgress();
  }
  for (std::thread& thread : threads) thread.join();
  if (!result.cancelled) {
    result.table = RankScanEntries(job.TakeEntries(), request.optimise, workers[0]->Heading());
    // The settings as the scan left them: a run makes the settings files it misses, so a first
    // scan and a later one of the same data folder read the same files only afterwards.
    result.table.identity = IdentityOf(origin, request, symbols);
  }
  return result;
}

ScanTableFormat ScanTableFormatOf(const std::string& path) {
  auto endsWith = [&](std::string_view tail) {
    return path.size() > tail.size() &&
           EqualsIgnoringCase(path.substr(path.size() - tail.size()), tail);
  };
  if (endsWith(".csv")) return ScanTableFormat::kCsv;
  if (endsWith(".html") || endsWith(".htm")) return ScanTableFormat::kPage;
  return ScanTableFormat::kNone;
}

bool WriteScanTable(const ScanTable& table, const std::string& path) {
  switch (ScanTableFormatOf(path)) {
    case ScanTableFormat::kCsv:
      return WriteReportFile(path, ScanTableCsv(table));
    case ScanTableFormat::kPage:
      return WriteReportFile(path, Utf8ToGbk(ScanTablePage(table)));
    case ScanTableFormat::kNone:
      break;
  }
  return false;
}

std::string ScanImportedSymbolsCommand(CZorvanDoc& doc, bool optimise) {
  ScanRequest request;
  request.optimise = optimise;
  request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const ScanResult result = RunScan(doc, request);
  if (result.cancelled) {
    doc.ui().ShowStatus("The scan was cancelled after " + std::to_string(result.done) + " of " +
                        std::to_string(result.symbols) + " symbols; no page was written.");
    return {};
  }
  const std::string path = ResolveDataPath(doc.dataFolder(), kScanPage);
  if (!WriteScanTable(result.table, path)) {
    doc.ui().Message("The scan page could not be written.");
    return {};
  }
  doc.ui().OpenDocument(path);
  return path;
}

}  // namespace tarvex
