// tarvex-cli: the analysis document and its commands without a window.
//
//   tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]
//              [--set NAME=VALUE]... [--chart FILE.svg] STEP...
//   tarvex-cli --list-commands
//   tarvex-cli [--data-dir DIR] import PATH... [--list N]
//
// --list-commands prints every command's id, name and title, and for a dialog command the names
// of its fields and then one line per field with its label and what it takes.
//
// --chart writes the chart view of the document after the last step as an SVG page.
//
// A STEP is type:TEXT (TEXT goes into the symbol box), a command id or a command's name.
//
// import brings the histories of the files and folders named into the data folder's HIST folder
// and prints one summary line; --list N also puts the imported symbols into the empty slots of
// list N. It exits with 1 when any file was refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/CZVView.h"
#include "chart/SvgCanvas.h"
#include "cli/CliUserInterface.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "core/CZorvanDoc.h"
#include "platform/Clock.h"
#include "platform/CurlHttpClient.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "quotes/CListHolder.h"
#include "quotes/HistoryImport.h"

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
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: tarvex-cli [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]\n"
               "                  [--set NAME=VALUE]... [--chart FILE.svg] STEP...\n"
               "       tarvex-cli --list-commands\n"
               "       tarvex-cli [--data-dir DIR] import PATH... [--list N]\n"
               "A STEP is type:TEXT, a command id or a command name.\n");
}

// The arguments after "import": paths, and --list with a list number from 1 to 20.
bool ParseImportArguments(int argc, char** argv, int first, Options& o) {
  o.import = true;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else {
      o.steps.push_back(arg);
    }
  }
  return true;
}

// A user interface that notes every dialog it is shown and answers it with OK as it stands, so
// that a command's later dialogs are reached too.
class DialogCollector : public UserInterface {
 public:
  void Message(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void OpenDocument(const std::string&) override {}
  bool RunDialog(DialogModel& model) override {
    dialogs.push_back(model);
    return true;
  }
  void ShowView(ViewKind) override {}
  void UpdateAllViews() override {}
  std::vector<DialogModel> dialogs;
};

// The dialogs a command shows, found by running it on a fresh document of the scratch data
// folder (offline) and pressing OK on each, unless the command lists them itself.
std::vector<DialogModel> DialogsOf(const Command& command, const DataFolder& scratch) {
  if (command.dialogsForListing) return command.dialogsForListing();
  DialogCollector collector;
  SystemClock clock;
  OfflineHttpClient http;
  auto doc = std::make_unique<CZorvanDoc>(DocumentServices{collector, clock, http, scratch});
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
  view.Paint(doc, canvas);
  if (WriteFileAtomic(path, canvas.Document(view.scrollWidth, view.scrollHeight))) return true;
  std::fprintf(stderr, "tarvex-cli: cannot write the chart to \"%s\"\n", path.c_str());
  return false;
}

// The import with its summary line on standard output; 1 when a file was refused.
int Import(const Options& options, const DataFolder& folder) {
  CliUserInterface ui(options.settings);
  const ImportSummary summary =
      ImportHistories(folder, options.importPaths, options.importList, ui);
  std::printf("%s\n", summary.Line().c_str());
  return summary.refused.empty() && !summary.listWriteFailed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    PrintUsage();
    return kUsageError;
  }
  if (options.listCommands) return ListCommands();
  if (!options.import && options.steps.empty()) {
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

  CliUserInterface ui(options.settings);
  CurlHttpClient http{CurlHttpClient::Limits{}};
  auto doc = std::make_unique<CZorvanDoc>(DocumentServices{ui, *clock, http, folder});
  doc->m_quoteHostOverride = options.quoteHost;
  CommandContext context(*doc);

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
    command->run(context);
    if (ui.Refused()) return 1;
  }
  const auto unused = ui.UnusedSettings();
  if (!unused.empty()) {
    for (const auto& name : unused)
      std::fprintf(stderr, "tarvex-cli: --set %s matched no field of a dialog that ran\n",
                   name.c_str());
    return kUsageError;
  }
  if (!options.chartFile.empty() && !WriteChart(*doc, options.chartFile)) return 1;
  return 0;
}
