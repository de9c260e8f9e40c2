#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct CliRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs tarvex-cli on the data folder with the given arguments.
CliRun RunCli(const test::TempDataFolder& folder, const std::vector<std::string>& args) {
  std::string command = Quoted(TARVEX_CLI_PATH) + " --data-dir " + Quoted(folder.path());
  for (const auto& a : args) command += " " + Quoted(a);
  command += " 2>&1";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// The fields after the marker of a settings file, cut at each comma.
std::vector<std::string> Fields(const test::TempDataFolder& folder, const std::string& file) {
  const std::string bytes = folder.Read(file);
  std::vector<std::string> fields;
  std::size_t start = bytes.find("qBn46PuV,");
  if (start == std::string::npos) return fields;
  start += 9;
  for (std::size_t comma; (comma = bytes.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(bytes.substr(start, comma - start));
  return fields;
}

TEST(DialogCommands, SetValueIsWrittenByTheExtraParametersDialog) {
  test::TempDataFolder folder;
  const CliRun run =
      RunCli(folder, {"--set", "ev=3", "--set", "gmma-12=250", "change-more-parameters"});
  EXPECT_EQ(run.status, 0) << run.output;
  const auto fields = Fields(folder, "param450.txt");
  ASSERT_EQ(fields.size(), 23u) << run.output;
  EXPECT_EQ(fields[0], "  3");
  EXPECT_EQ(fields[3], " 2");  // box size "%2.2g"
  EXPECT_EQ(fields[20], "250");
}

TEST(DialogCommands, OutOfRangeValueIsRefusedAndTheFileKept) {
  test::TempDataFolder folder;
  folder.Write("param450.txt", "qBn46PuV,2,");
  const CliRun run = RunCli(folder, {"--set", "ev=16", "change-more-parameters"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("message: Please enter an integer between 1 and 15."),
            std::string::npos)
      << run.output;
  EXPECT_EQ(folder.Read("param450.txt"), "qBn46PuV,2,");
}

TEST(DialogCommands, ParameterSetUseAndEdit) {
  test::TempDataFolder folder;
  const CliRun use = RunCli(folder, {"use-parameter-set-3"});
  EXPECT_EQ(use.status, 0) << use.output;
  EXPECT_NE(use.output.find("message: Use Parameter Set 3."), std::string::npos) << use.output;

  const CliRun edit =
      RunCli(folder, {"--set", "ma-kind=1", "--set", "ppo-1=4", "change-parameter-set-2"});
  EXPECT_EQ(edit.status, 0) << edit.output;
  const auto fields = Fields(folder, "param4322.txt");
  ASSERT_EQ(fields.size(), 48u) << edit.output;
  EXPECT_EQ(fields[42], "4");
  EXPECT_EQ(fields[47], "1");
  EXPECT_EQ(fields[0], "5");
}

TEST(DialogCommands, OptionsWeightsAndForecast) {
  test::TempDataFolder folder;
  const CliRun options = RunCli(folder, {"--set", "time-frame=Weekly", "options"});
  EXPECT_EQ(options.status, 0) << options.output;
  const auto optionFields = Fields(folder, "Options450.txt");
  ASSERT_EQ(optionFields.size(), 14u) << options.output;
  EXPECT_EQ(optionFields[12], "Weekly");
  EXPECT_EQ(optionFields[11], "URL 1");

  const CliRun weights = RunCli(folder, {"--set", "weight-4=3", "set-bbi-weights"});
  EXPECT_EQ(weights.status, 0) << weights.output;
  const auto weightFields = Fields(folder, "bbiweight.txt");
  ASSERT_EQ(weightFields.size(), 16u) << weights.output;
  EXPECT_EQ(weightFields[4], "  3");

  // The BBI's own weight cannot be edited; nothing is written.
  const CliRun disabled = RunCli(folder, {"--set", "weight-0=5", "set-bbi-weights"});
  EXPECT_NE(disabled.status, 0);
  EXPECT_EQ(Fields(folder, "bbiweight.txt"), weightFields);

  const CliRun forecast = RunCli(folder, {"--set", "percent=80", "signal-forecast"});
  EXPECT_NE(forecast.status, 0);
  EXPECT_NE(forecast.output.find("message: Please enter a number between -70 and 70."),
            std::string::npos)
      << forecast.output;
}

TEST(DialogCommands, ListCommandsNamesTheDialogFields) {
  test::TempDataFolder folder;
  const CliRun run = RunCli(folder, {"--list-commands"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("fields: ev sl1 sl2 pandf-percent pandf-second-box gmma-1"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("fields: percent no-forecast"), std::string::npos);
  // Every field of every dialog, with what it takes: the later dialogs of a command, a dialog
  // that waits for an optimisation, ranges, the codes of radio groups and the texts of combos.
  for (const char* expected : {
           "\tfields: list codes name\n\t\tlist\tList\t1 \"List 1\", 2 \"List 2\", 3 \"List 3\"",
           "\t\tcodes\t",
           "32978\tsave-optimal-parameters\tSave Optimal Parameters\n\tfields: file\n"
           "\t\tfile\tOptimal parameter file\t0 \"opd.txt for daily quotes\", 1 \"opw.txt",
           "\t\tquotes\tNumber of quotes for BT and AIO\tan integer from 5 to 1000\n",
           "\t\tprice\tBuy/Sell Price\t0 \"average price on signal day\", 1 \"closing price on "
           "signal day\", 2 ",
           "\t\tpercent\t",
           "\ta number from -70 to 70\n",
           "\t\tbars\t分析200或400个股价\tone of \"200 Data\", \"400 Data\" or any other text\n",
       })
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected;
  // No dialog command lists an empty set of fields.
  EXPECT_EQ(run.output.find("\tfields:\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tarvex
