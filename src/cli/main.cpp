// tarvex-cli: the analysis document and its commands without a window.
//
//   tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]
//              [--set NAME=VALUE]... [--chart FILE.svg] STEP...
//   tarvex-cli --list-commands
//   tarvex-cli [--data-dir DIR] import PATH... [--list N] [--replace] [--detect-splits]
//   tarvex-cli [--data-dir DIR] split SYMBOL DATE RATIO
//   tarvex-cli [--data-dir DIR] scan [--symbols FILE | --all] [--aio] [--shard I/N]
//              [--out FILE] [--threads N]
//   tarvex-cli scan-merge PART... [--out FILE]
//   tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--provider-url NAME=URL]...
//              fetch [--provider NAME] [--since YYYY-MM-DD] (SYMBOL... | --list N | --all)
//   tarvex-cli [--data-dir DIR] [--provider-url NAME=URL]... quotes [--provider NAME] SYMBOL...
//
// --list-commands prints every command's id, name and title, and for a dialog command the names
// of its fields and then one line per field with its label and what it takes.
//
// --chart writes the chart view of the document after the last step as an SVG page.
//
// A STEP is type:TEXT (TEXT goes into the symbol box), a command id or a command's name.
//
// import merges the histories of the files and folders named into the data folder's HIST folder
// and prints one summary line; --list N also puts the imported symbols into the empty slots of
// list N, --replace replaces a symbol's history whole instead of merging, --detect-splits stores
// one-day moves that look like splits as split events. It exits with 1 when any file was
// refused. split stores a split of a symbol (RATIO as 2:1) in its events file beside HIST.
//
// scan analyses every symbol of the historical folder (or those FILE lists) and writes one
// ranked table: CSV (--out x.csv, or standard output) or the page (--out x.html). --aio first
// optimises each symbol; --shard I/N scans the I-th of N slices, whose CSV tables scan-merge
// merges into the table of the whole scan. Both print one summary line on standard error.
//
// fetch downloads the daily histories of the symbols named (of list N, or of every symbol of
// HIST) from the quote providers into HIST, merged with what is stored, and prints one summary
// line; each failure goes to standard error as well, and the exit status is 1 when a symbol
// failed. quotes prints the latest quotes as CSV (symbol,name,last,change,open,high,low,volume,
// date,time); a symbol without one is named on standard error and the exit status is 1. Both
// ask the providers of Providers.txt (the defaults while it holds none) or the one --provider
// names; --provider-url gives a provider another base URL for the run (also to the analysis's
// web download and the lists' live quotes). "quotes" followed by no symbol, or by steps, is the
// command of that name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chart/CZVView.h"
#include "chart/SvgCanvas.h"
#include "cli/CliUserInterface.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "commands/Scan.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"
#include "platform/Clock.h"
#include "platform/CurlHttpClient.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFetch.h"
#include "quotes/HistoryImport.h"
#include "quotes/HistoryStore.h"
#include "quotes/ProviderAccess.h"
#include "settings/QuoteHosts.h"

using namespace tarvex;

namespace {

constexpr int kUsageError = 2;

struct Options {
  std::string dataDir;
  std::string today;
  std::string quoteHost;
  std::string chartFile;
  std::map<std::string, std::string> settings;
  std::vector<std::string> steps;
  bool listCommands = false;
  // import PATH... [--list N]
  bool import = false;
  std::vector<std::string> importPaths;
  int importList = 0;
  ImportOptions importOptions;
  // split SYMBOL DATE RATIO
  bool split = false;
  std::vector<std::string> splitArguments;
  // scan [--symbols FILE | --all] [--aio] [--shard I/N] [--out FILE] [--threads N]
  bool scan = false;
  std::string symbolsFile;
  ScanRequest scanRequest;
  // scan-merge PART... [--out FILE]
  bool scanMerge = false;
  std::vector<std::string> mergeParts;
  std::string outFile;
  // --provider-url NAME=URL...
  ProviderUrls providerUrls;
  // fetch [--provider NAME] [--since YYYY-MM-DD] (SYMBOL... | --list N | --all)
  bool fetch = false;
  bool fetchAll = false;
  int fetchList = 0;
  std::string since;
  // quotes [--provider NAME] SYMBOL...
  bool quotes = false;
  std::string provider;
  std::vector<std::string> symbols;
};

void PrintUsage() {
  std::fprintf(
      stderr,
      "usage: tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]\n"
      "                  [--set NAME=VALUE]... [--chart FILE.svg] STEP...\n"
      "       tarvex-cli --list-commands\n"
      "       tarvex-cli [--data-dir DIR] import PATH... [--list N] [--replace]\n"
      "                  [--detect-splits]\n"
      "       tarvex-cli [--data-dir DIR] split SYMBOL YYYY-MM-DD RATIO\n"
      "       tarvex-cli [--data-dir DIR] scan [--symbols FILE | --all] [--aio]\n"
      "                  [--shard I/N] [--out FILE.csv|FILE.html] [--threads N]\n"
      "       tarvex-cli scan-merge PART.csv... [--out FILE.csv|FILE.html]\n"
      "       tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--provider-url NAME=URL]...\n"
      "                  fetch [--provider NAME] [--since YYYY-MM-DD]\n"
      "                  (SYMBOL... | --list N | --all)\n"
      "       tarvex-cli [--data-dir DIR] [--provider-url NAME=URL]...\n"
      "                  quotes [--provider NAME] SYMBOL...\n"
      "A STEP is type:TEXT, a command id or a command name.\n");
}

// The arguments after "import": paths, and --list with a list number from 1 to 20.
bool ParseImportArguments(int argc, char** argv, int first, Options& o) {
  o.import = true;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--replace" || arg == "--detect-splits") {
      (arg == "--replace" ? o.importOptions.replace : o.importOptions.detectSplits) = true;
      continue;
    }
    if (arg != "--list") {
      o.importPaths.push_back(arg);
      continue;
    }
    const std::string number = i + 1 < argc ? argv[++i] : "";
    o.importList = number.size() <= 2 ? std::atoi(number.c_str()) : 0;
    if (o.importList < 1 || o.importList > kListCount) {
      std::fprintf(stderr, "tarvex-cli: --list needs a list number from 1 to %d, got \"%s\"\n",
                   kListCount, number.c_str());
      return false;
    }
  }
  if (o.importPaths.empty()) {
    std::fprintf(stderr, "tarvex-cli: import needs a file or folder\n");
    return false;
  }
  return true;
}

// The arguments after "split": exactly a symbol, a date and a ratio.
bool ParseSplitArguments(int argc, char** argv, int first, Options& o) {
  o.split = true;
  o.splitArguments.assign(argv + first, argv + argc);
  if (o.splitArguments.size() == 3) return true;
  std::fprintf(stderr,
               "tarvex-cli: split needs SYMBOL YYYY-MM-DD RATIO (e.g. KO 2012-08-13 2:1)\n");
  return false;
}

// A whole number from `least` to `most`, all of the text.
bool ParseBoundedInt(const std::string& text, int least, int most, int& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::atoi(text.c_str());
  return value >= least && value <= most;
}

// I/N with 1 <= I <= N.
bool ParseShard(const std::string& text, ScanRequest& request) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  constexpr int kMostShards = 100000;
  return ParseBoundedInt(text.substr(slash + 1), 1, kMostShards, request.shards) &&
         ParseBoundedInt(text.substr(0, slash), 1, request.shards, request.shard);
}

bool CheckOutFile(const std::string& path) {
  if (ScanTableFormatOf(path) != ScanTableFormat::kNone) return true;
  std::fprintf(stderr, "tarvex-cli: --out needs a file ending in .csv or .html, got \"%s\"\n",
               path.c_str());
  return false;
}

// The arguments after "scan".
bool ParseScanArguments(int argc, char** argv, int first, Options& o) {
  o.scan = true;
  ScanRequest& request = o.scanRequest;
  request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool all = false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    const bool takesValue =
        arg == "--symbols" || arg == "--out" || arg == "--shard" || arg == "--threads";
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "tarvex-cli: %s needs a value\n", arg.c_str());
      return false;
    }
    if (arg == "--all") {
      all = true;
    } else if (arg == "--aio") {
      request.optimise = true;
    } else if (arg == "--symbols") {
      o.symbolsFile = value;
    } else if (arg == "--out") {
      o.outFile = value;
      if (!CheckOutFile(value)) return false;
    } else if (arg == "--shard") {
      if (!ParseShard(value, request)) {
        std::fprintf(stderr, "tarvex-cli: --shard needs I/N with 1 <= I <= N, got \"%s\"\n",
                     value.c_str());
        return false;
      }
    } else if (arg == "--threads") {
      constexpr int kMostThreads = 256;
      if (!ParseBoundedInt(value, 1, kMostThreads, request.threads)) {
        std::fprintf(stderr, "tarvex-cli: --threads needs a number from 1 to %d, got \"%s\"\n",
                     kMostThreads, value.c_str());
        return false;
      }
    } else {
      std::fprintf(stderr, "tarvex-cli: scan does not know \"%s\"\n", arg.c_str());
      return false;
    }
    if (takesValue) ++i;
  }
  if (all && !o.symbolsFile.empty()) {
    std::fprintf(stderr, "tarvex-cli: scan takes --symbols FILE or --all, not both\n");
    return false;
  }
  return true;
}

// The arguments after "scan-merge".
bool ParseScanMergeArguments(int argc, char** argv, int first, Options& o) {
  o.scanMerge = true;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--out") {
      o.mergeParts.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tarvex-cli: --out needs a value\n");
      return false;
    }
    o.outFile = argv[++i];
    if (!CheckOutFile(o.outFile)) return false;
  }
  if (o.mergeParts.empty()) {
    std::fprintf(stderr, "tarvex-cli: scan-merge needs the tables of the shards\n");
    return false;
  }
  return true;
}

// --provider NAME of a provider that gives histories (or live quotes).
bool CheckProvider(const std::string& name, bool histories) {
  const ProviderRow* row = FindProvider(name);
  if (row && (histories ? row->ServesHistory() : row->ServesQuotes())) return true;
  std::string names;
  for (const ProviderRow& r : Providers())
    if (histories ? r.ServesHistory() : r.ServesQuotes()) names += std::string(" ") + r.name;
  std::fprintf(stderr, "tarvex-cli: --provider needs one of the providers of %s:%s; got \"%s\"\n",
               histories ? "histories" : "live quotes", names.c_str(), name.c_str());
  return false;
}

// The arguments after "fetch".
bool ParseFetchArguments(int argc, char** argv, int first, Options& o) {
  o.fetch = true;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--provider" || arg == "--since" || arg == "--list";
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "tarvex-cli: %s needs a value\n", arg.c_str());
      return false;
    }
    const std::string value = takesValue ? argv[++i] : "";
    if (arg == "--all") {
      o.fetchAll = true;
    } else if (arg == "--provider") {
      o.provider = value;
      if (!CheckProvider(value, true)) return false;
    } else if (arg == "--since") {
      o.since = value;
      LocalDateTime day;
      if (!ParseIsoDate(value, day)) {
        std::fprintf(stderr, "tarvex-cli: --since needs a date YYYY-MM-DD, got \"%s\"\n",
                     value.c_str());
        return false;
      }
    } else if (arg == "--list") {
      if (!ParseBoundedInt(value, 1, kListCount, o.fetchList)) {
        std::fprintf(stderr, "tarvex-cli: --list needs a list number from 1 to %d, got \"%s\"\n",
                     kListCount, value.c_str());
        return false;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "tarvex-cli: fetch does not know \"%s\"\n", arg.c_str());
      return false;
    } else {
      o.symbols.push_back(arg);
    }
  }
  const int ways = (o.symbols.empty() ? 0 : 1) + (o.fetchList ? 1 : 0) + (o.fetchAll ? 1 : 0);
  if (ways == 1) return true;
  std::fprintf(stderr, "tarvex-cli: fetch takes symbols, --list N or --all (one of them)\n");
  return false;
}

// Whether the arguments after "quotes" are the quote request (symbols, --provider) rather than
// the steps after the command of that name.
bool IsQuoteRequest(int argc, char** argv, int first) {
  if (first >= argc) return false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("type:", 0) == 0 || FindCommand(arg)) return false;
  }
  return true;
}

// The arguments after "quotes".
bool ParseQuoteArguments(int argc, char** argv, int first, Options& o) {
  o.quotes = true;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--provider") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarvex-cli: --provider needs a value\n");
        return false;
      }
      o.provider = argv[++i];
      if (!CheckProvider(o.provider, false)) return false;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "tarvex-cli: quotes does not know \"%s\"\n", arg.c_str());
      return false;
    } else {
      o.symbols.push_back(arg);
    }
  }
  if (!o.symbols.empty()) return true;
  std::fprintf(stderr, "tarvex-cli: quotes needs a symbol\n");
  return false;
}

bool ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarvex-cli: %s needs a value\n", arg.c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (arg == "--today") {
      if (!value(o.today)) return false;
    } else if (arg == "--quote-host") {
      if (!value(o.quoteHost)) return false;
    } else if (arg == "--chart") {
      if (!value(o.chartFile)) return false;
    } else if (arg == "--set") {
      std::string pair;
      if (!value(pair)) return false;
      const auto eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "tarvex-cli: --set needs NAME=VALUE, got \"%s\"\n", pair.c_str());
        return false;
      }
      o.settings[pair.substr(0, eq)] = pair.substr(eq + 1);
    } else if (arg == "--provider-url") {
      std::string pair;
      if (!value(pair)) return false;
      if (const auto problem = AddProviderUrl(o.providerUrls, pair)) {
        std::fprintf(stderr, "tarvex-cli: %s\n", problem->c_str());
        return false;
      }
    } else if (arg == "--list-commands") {
      o.listCommands = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      std::exit(0);
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "tarvex-cli: unknown option %s\n", arg.c_str());
      return false;
    } else if (arg == "import" && o.steps.empty()) {
      return ParseImportArguments(argc, argv, i + 1, o);
    } else if (arg == "split" && o.steps.empty()) {
      return ParseSplitArguments(argc, argv, i + 1, o);
    } else if (arg == "scan" && o.steps.empty()) {
      return ParseScanArguments(argc, argv, i + 1, o);
    } else if (arg == "scan-merge" && o.steps.empty()) {
      return ParseScanMergeArguments(argc, argv, i + 1, o);
    } else if (arg == "fetch" && o.steps.empty()) {
      return ParseFetchArguments(argc, argv, i + 1, o);
    } else if (arg == "quotes" && o.steps.empty() && IsQuoteRequest(argc, argv, i + 1)) {
      return ParseQuoteArguments(argc, argv, i + 1, o);
    } else {
      o.steps.push_back(arg);
    }
  }
  return true;
}

// A user interface that notes every dialog it is shown and answers it with OK as it stands, so
// that a command's later dialogs are reached too.
class DialogCollector : public SilentUserInterface {
 public:
  bool RunDialog(DialogModel& model) override {
    dialogs.push_back(model);
    return true;
  }
  std::vector<DialogModel> dialogs;
};

// The dialogs a command shows, found by running it on a fresh document of the scratch data
// folder (offline) and pressing OK on each, unless the command lists them itself.
std::vector<DialogModel> DialogsOf(const Command& command, const DataFolder& scratch) {
  if (command.dialogsForListing) return command.dialogsForListing();
  DialogCollector collector;
  SystemClock clock;
  OfflineHttpClient http;
  auto doc = std::make_unique<CZorvanDoc>(Services{collector, clock, http, scratch});
  CommandContext context(*doc);
  command.run(context);
  return collector.dialogs;
}

// The field names of a dialog command on one line, then one line per field: name, label and
// what it takes.
void PrintFields(const std::vector<DialogModel>& dialogs) {
  std::printf("\tfields:");
  for (const auto& dialog : dialogs)
    for (const auto& f : dialog.Fields()) std::printf(" %s", f.name.c_str());
  std::printf("\n");
  for (const auto& dialog : dialogs)
    for (const auto& f : dialog.Fields())
      std::printf("\t\t%s\t%s\t%s\n", f.name.c_str(), (f.label.empty() ? f.group : f.label).c_str(),
                  AcceptedValues(f).c_str());
}

// Lists every command; for a dialog command every field of its dialogs with what it takes.
int ListCommands() {
  std::string scratch = (std::filesystem::temp_directory_path() / "tarvex-list-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::fprintf(stderr, "tarvex-cli: cannot create a scratch folder\n");
    return 1;
  }
  const DataFolder folder(scratch);
  for (const auto& command : Commands()) {
    std::printf("%d\t%s\t%s\n", command.id, command.name.c_str(), command.title.c_str());
    if (command.opensDialog) PrintFields(DialogsOf(command, folder));
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}

// Paints the chart view of the document as it stands into an SVG file of the page's extent.
bool WriteChart(CZorvanDoc& doc, const std::string& path) {
  CZVView view;
  view.OnInitialUpdate();
  SvgCanvas canvas;
  view.Paint(*TakeChartInput(doc), canvas);
  if (WriteFileAtomic(path, canvas.Document(view.scrollWidth, view.scrollHeight))) return true;
  std::fprintf(stderr, "tarvex-cli: cannot write the chart to \"%s\"\n", path.c_str());
  return false;
}

// The import with its summary line on standard output; 1 when a file was refused.
int Import(const Options& options, const DataFolder& folder) {
  CliUserInterface ui(options.settings);
  const ImportSummary summary =
      ImportHistories(folder, options.importPaths, options.importList, ui, options.importOptions);
  std::printf("%s\n", summary.Line().c_str());
  return summary.refused.empty() && !summary.listWriteFailed ? 0 : 1;
}

// Stores a split event of a symbol of HIST; 1 when it is not one or could not be stored.
int Split(const Options& options, const DataFolder& folder) {
  const std::string symbol = ImportSymbol(options.splitArguments[0]);
  HistoryEvent split;
  if (!ParseRowDate(options.splitArguments[1], SlashOrder::kMonthFirst, split.date) ||
      !ParseSplitRatio(options.splitArguments[2], split.newShares, split.oldShares)) {
    std::fprintf(stderr,
                 "tarvex-cli: split needs a date YYYY-MM-DD and a ratio such as 2:1, "
                 "got \"%s\" and \"%s\"\n",
                 options.splitArguments[1].c_str(), options.splitArguments[2].c_str());
    return kUsageError;
  }
  const HistoryStore store(folder);
  if (!IsImportableSymbol(symbol) || store.FileOf(symbol).empty()) {
    std::fprintf(stderr, "tarvex-cli: HIST holds no history of %s\n", symbol.c_str());
    return 1;
  }
  StoreMerge merge;
  std::string error;
  if (!store.Merge(symbol, {}, {split}, false, merge, error)) {
    std::fprintf(stderr, "tarvex-cli: the split could not be stored: %s\n", error.c_str());
    return 1;
  }
  std::printf("Split: %s %s on %s stored in HIST/%s%s.\n", symbol.c_str(),
              options.splitArguments[2].c_str(), IsoDate(split.date).c_str(), symbol.c_str(),
              kEventsSuffix);
  return 0;
}

// Standard output's text of quotes: the header line, then one line per quote.
std::string QuotesCsv(const std::vector<LiveQuote>& quotes) {
  auto number = [](const std::optional<double>& value) {
    return value ? Format("%.10g", *value) : std::string();
  };
  std::string csv = "symbol,name,last,change,open,high,low,volume,date,time\n";
  for (const LiveQuote& q : quotes) {
    const std::string fields[] = {q.symbol,
                                  q.name,
                                  Format("%.10g", q.last),
                                  number(q.change),
                                  number(q.open),
                                  number(q.high),
                                  number(q.low),
                                  q.volume ? Format("%.0f", *q.volume) : std::string(),
                                  q.date > 0 ? IsoDate(q.date) : std::string(),
                                  q.time};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
      if (k > 0) csv += ',';
      AppendCsvField(csv, fields[k]);
    }
    csv += "\n";
  }
  return csv;
}

// The settings' and the keys' problems on standard error, as `what` says them.
void SayProblems(const ProviderAccess& access, const char* what) {
  for (const std::string& problem : access.Problems())
    std::fprintf(stderr, "%s: %s\n", what, problem.c_str());
}

// The fetch with its summary line on standard output and its failures on standard error; 1 when
// a symbol failed or was left by a cancel.
int Fetch(const Options& o, const DataFolder& folder, const Clock& clock, HttpClient& http) {
  CliUserInterface ui(o.settings);
  ProviderAccess access(folder, http, ui, o.providerUrls, LoadQuoteHosts(folder).trustedCa);
  SayProblems(access, "fetch");
  FetchRequest request;
  request.symbols = o.fetchAll    ? StoredSymbols(folder)
                    : o.fetchList ? ListSymbols(folder, o.fetchList)
                                  : o.symbols;
  request.provider = o.provider;
  request.today = DayNumberOf(clock.Now());
  if (!o.since.empty()) ParseRowDate(o.since, SlashOrder::kMonthFirst, request.since);
  if (request.since > request.today) {
    std::fprintf(stderr, "tarvex-cli: --since %s lies after today\n", o.since.c_str());
    return kUsageError;
  }
  const FetchSummary summary = FetchHistories(folder, access, request, ui);
  for (const FetchFailure& failure : summary.failures)
    std::fprintf(stderr, "fetch: %s\n", failure.reason.c_str());
  std::printf("%s\n", summary.Line().c_str());
  return summary.failures.empty() && summary.notFetched == 0 ? 0 : 1;
}

// The quotes as CSV on standard output, each symbol without one on standard error; 1 when a
// symbol got none.
int Quotes(const Options& o, const DataFolder& folder, HttpClient& http) {
  CliUserInterface ui(o.settings);
  ProviderAccess access(folder, http, ui, o.providerUrls, LoadQuoteHosts(folder).trustedCa);
  SayProblems(access, "quotes");
  std::vector<std::string> symbols;
  for (const std::string& symbol : o.symbols) symbols.push_back(ImportSymbol(symbol));
  const QuoteBatch batch = LiveQuotesOf(access, symbols, o.provider);
  const std::string csv = QuotesCsv(batch.quotes);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  for (const ProviderFailure& failure : batch.missing)
    std::fprintf(stderr, "quotes: %s\n", failure.Message().c_str());
  return batch.missing.empty() ? 0 : 1;
}

// Writes a table to --out, or as CSV to standard output.
bool WriteTable(const ScanTable& table, const std::string& outFile) {
  if (outFile.empty()) {
    const std::string csv = ScanTableCsv(table);
    return std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size() && std::fflush(stdout) == 0;
  }
  if (WriteScanTable(table, outFile)) return true;
  std::fprintf(stderr, "tarvex-cli: cannot write the table to \"%s\"\n", outFile.c_str());
  return false;
}

std::string TableLine(const ScanTable& table) {
  return std::to_string(table.SymbolCount()) + " symbols, " + std::to_string(table.ranked.size()) +
         " ranked, " + std::to_string(table.unread.size()) + " cannot be read";
}

// The scan with its summary line; 1 when the table could not be written.
int Scan(Options& options, CZorvanDoc& origin) {
  if (!options.symbolsFile.empty() &&
      !ReadSymbolList(options.symbolsFile, options.scanRequest.symbols)) {
    std::fprintf(stderr, "tarvex-cli: cannot read the symbol list \"%s\"\n",
                 options.symbolsFile.c_str());
    return 1;
  }
  const ScanResult result = RunScan(origin, options.scanRequest);
  if (!WriteTable(result.table, options.outFile)) return 1;
  std::fprintf(stderr, "Scan: %s.\n", TableLine(result.table).c_str());
  return 0;
}

// Merges the shard tables; 1 when one cannot be read, they do not belong together or the
// table could not be written.
int ScanMerge(const Options& options) {
  std::vector<ScanTable> parts;
  for (const std::string& path : options.mergeParts) {
    std::string text, error;
    ScanTable part;
    constexpr std::uint64_t kMaxTableBytes = 1ull << 30;
    if (!ReadWholeFile(path, kMaxTableBytes, text)) error = "it cannot be read";
    if (error.empty() && ReadScanTableCsv(text, part, error)) {
      part.source = path;
      parts.push_back(std::move(part));
      continue;
    }
    std::fprintf(stderr, "tarvex-cli: %s is not a scan table: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  ScanTable merged;
  std::string error;
  if (!MergeScanTables(parts, merged, error)) {
    std::fprintf(stderr, "tarvex-cli: the tables cannot be merged: %s\n", error.c_str());
    return 1;
  }
  if (!WriteTable(merged, options.outFile)) return 1;
  std::fprintf(stderr, "Scan merge: %zu tables, %s.\n", parts.size(), TableLine(merged).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    PrintUsage();
    return kUsageError;
  }
  if (options.listCommands) return ListCommands();
  if (options.scanMerge) return ScanMerge(options);
  if (!options.import && !options.split && !options.scan && !options.fetch && !options.quotes &&
      options.steps.empty()) {
    PrintUsage();
    return kUsageError;
  }

  DataFolder folder = DataFolder::Default();
  if (!options.dataDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.dataDir, error);
    folder = DataFolder(std::filesystem::absolute(options.dataDir).string());
  }
  if (options.import) return Import(options, folder);
  if (options.split) return Split(options, folder);
  std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  if (!options.today.empty()) {
    LocalDateTime today;
    if (!ParseIsoDate(options.today, today)) {
      std::fprintf(stderr, "tarvex-cli: --today needs a date YYYY-MM-DD, got \"%s\"\n",
                   options.today.c_str());
      return kUsageError;
    }
    clock = std::make_unique<FixedClock>(today);
  }
  if (!options.quoteHost.empty() && !IsPlainHostPort(options.quoteHost)) {
    std::fprintf(stderr, "tarvex-cli: --quote-host needs HOST or HOST:PORT, got \"%s\"\n",
                 options.quoteHost.c_str());
    return kUsageError;
  }

  // Requests share their connections: a fetch of many symbols asks one host again and again.
  CurlHttpClient::Limits limits;
  limits.shareConnections = true;
  CurlHttpClient http{limits};
  if (options.fetch) return Fetch(options, folder, *clock, http);
  if (options.quotes) return Quotes(options, folder, http);
  CliUserInterface ui(options.settings);
  auto doc = std::make_unique<CZorvanDoc>(Services{ui, *clock, http, folder});
  if (options.scan) return Scan(options, *doc);
  doc->m_quoteHostOverride = options.quoteHost;
  doc->m_providerUrls = options.providerUrls;
  CommandContext context(*doc);
  bool quotesMissing = false;

  for (const auto& step : options.steps) {
    if (step.rfind("type:", 0) == 0) {
      context.symbolBox = step.substr(5);
      continue;
    }
    const Command* command = FindCommand(step);
    if (!command) {
      std::fprintf(stderr, "tarvex-cli: unknown command \"%s\" (see --list-commands)\n",
                   step.c_str());
      return kUsageError;
    }
    doc->m_quotesMissing = false;
    command->run(context);
    if (ui.Refused()) return 1;
    // A run that got no quotes, or too few, said so on stderr; the later steps still run (a
    // script walking a list gets the rest), and the exit status tells.
    quotesMissing = quotesMissing || doc->m_quotesMissing;
  }
  const auto unused = ui.UnusedSettings();
  if (!unused.empty()) {
    for (const auto& name : unused)
      std::fprintf(stderr, "tarvex-cli: --set %s matched no field of a dialog that ran\n",
                   name.c_str());
    return kUsageError;
  }
  if (!options.chartFile.empty() && !WriteChart(*doc, options.chartFile)) return 1;
  return quotesMissing ? 1 : 0;
}
