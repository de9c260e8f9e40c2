#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct CliResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = output.find("message: ", pos)) != std::string::npos) {
      const std::size_t end = output.find('\n', pos);
      out.push_back(output.substr(pos + 9, end - pos - 9));
      pos = end;
    }
    return out;
  }
};

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CliResult RunCli(const std::string& dataDir, const std::vector<std::string>& steps) {
  std::string command =
      Quoted(TARVEX_CLI_PATH) + " --data-dir " + Quoted(dataDir) + " --today 2006-03-03";
  for (const auto& s : steps) command += " " + Quoted(s);
  command += " 2>&1";
  CliResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const std::vector<std::string> kEodRun = {"type:600519.SS", "32780"};

TEST(LoaderCommands, EndOfDayRunReadsRealDayFilesWithoutMessage) {
  test::TempDataFolder folder;
  test::WriteDayFiles(folder, {{"600519.SS", "600519.SS.csv"}, {"000001.SS", "000001.SS.csv"}},
                      "2007-01-04", "2006-03-03", 300);
  const CliResult r = RunCli(folder.path(), kEodRun);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.Messages().empty()) << r.output;
}

TEST(LoaderCommands, EndOfDayWalkReachesBackTo28March2005) {
  // The 400-bar walk from 3 March 2006 looks at 348 days of 31-day months: its last day is
  // 28 March 2005. One file a day earlier is out of reach.
  struct Case {
    const char* file;
    bool found;
  };
  const Case cases[] = {{"20050328.txt", true},
                        {"20050327.txt", false},
                        {"20060230.txt", true},
                        {"20060304.txt", false}};
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    folder.Write(c.file, "600519.SS,x,10,11,9,10.5,1000\n");
    const CliResult r = RunCli(folder.path(), kEodRun);
    // One bar is too few to analyse, and no file none: both fail the run.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    if (c.found) {
      EXPECT_TRUE(r.Messages().empty()) << c.file << "\n" << r.output;
    } else {
      EXPECT_EQ(r.Messages(), std::vector<std::string>{"每日股价文件不存在."}) << c.file << "\n"
                                                                               << r.output;
    }
  }
}

TEST(LoaderCommands, EndOfDayRunOnAMissingFolder) {
  test::TempDataFolder parent;
  const CliResult r = RunCli(parent.File("not-there"), kEodRun);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.Messages(), std::vector<std::string>{"每日股价文件不存在."}) << r.output;
  // The empty run also says on stderr what was asked where.
  EXPECT_NE(r.output.find("status: No quotes came back for 600519.SS (end-of-day files in " +
                          parent.File("not-there") + ").\n"),
            std::string::npos)
      << r.output;
}

TEST(LoaderCommands, TwoHundredBarModeWalks128Days) {
  // With "200 Data" in the Options file the walk ends on 31 October 2005.
  const std::string options =
      "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,200 Data,Hist. and "
      "Delayed Quotes,Online,Data Source 1,Data Source 1,Data Source 1,,URL 1,Daily,";
  for (const char* file : {"20051031.txt", "20051030.txt"}) {
    test::TempDataFolder folder;
    folder.Write("Options450.txt", options);
    folder.Write(file, "600519.SS,x,10,11,9,10.5,1000\n");
    const CliResult r = RunCli(folder.path(), kEodRun);
    const bool inReach = std::string(file) == "20051031.txt";
    EXPECT_EQ(r.Messages().empty(), inReach) << file << "\n" << r.output;
  }
}

TEST(LoaderCommands, CurrencyRun) {
  struct Case {
    const char* typed;
    bool writeFile;
    bool message;
  };
  const Case cases[] = {{"type:600519.SS", true, false},
                        {"type:600519.SS", false, true},
                        {"type:../Currency/600519.SS", true, true}};
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    if (c.writeFile)
      test::WriteCurrencyFile(folder, "600519.SS.csv", "600519.SS", "2016-12-30", 300);
    const CliResult r = RunCli(folder.path(), {c.typed, "analyze-currency"});
    EXPECT_EQ(r.exitCode, c.message ? 1 : 0) << r.output;
    if (c.message) {
      EXPECT_EQ(r.Messages(), std::vector<std::string>{"历史股价文件不存在."}) << r.output;
    } else {
      EXPECT_TRUE(r.Messages().empty()) << r.output;
    }
  }
}

}  // namespace
}  // namespace tarvex
