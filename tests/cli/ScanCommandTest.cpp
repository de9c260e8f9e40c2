#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"
#include "support/CliRunner.h"
#include "support/GeneratedMarket.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::vector<std::string> InFolder(const test::TempDataFolder& folder,
                                  std::vector<std::string> args) {
  args.insert(args.begin(), {"--data-dir", folder.path()});
  return args;
}

// A market scanned whole, as a page, from a list, and in three shards on the command line (as
// a cluster's jobs would run them) that scan-merge puts together again.
TEST(ScanCommand, ShardsMergedOnTheCommandLineGiveTheTableOfTheWholeScan) {
  test::TempDataFolder folder;
  const std::vector<std::string> symbols =
      market::WriteMarket(test::QuotesDir(), folder.File("HIST"), 30);
  folder.Write("HIST/BAD.csv", "no history\n");

  const test::CliResult whole =
      test::RunCli(InFolder(folder, {"scan", "--threads", "2", "--out", folder.File("all.csv")}));
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(whole.err, "Scan: 31 symbols, 30 ranked, 1 cannot be read.\n");
  const std::string csv = folder.Read("all.csv");
  EXPECT_EQ(csv.rfind("#scan;shard=1/1;symbols=31;parameter sets=", 0), 0u) << csv.substr(0, 200);
  EXPECT_NE(csv.find("\nRank,Position,Symbol,Quote,Date,Advance,"), std::string::npos);

  const test::CliResult toOutput = test::RunCli(InFolder(folder, {"scan", "--all"}));
  EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err;
  EXPECT_EQ(toOutput.out, csv);

  const test::CliResult page =
      test::RunCli(InFolder(folder, {"scan", "--out", folder.File("all.html")}));
  EXPECT_EQ(page.exitCode, 0) << page.err;
  const std::string html = GbkToUtf8(folder.Read("all.html"));
  EXPECT_NE(html.find("<title>TA Summary of 31 symbols</title>"), std::string::npos);
  EXPECT_NE(html.find(">BAD</td>"), std::string::npos);

  std::vector<std::string> merge = {"scan-merge"};
  for (int shard = 1; shard <= 3; ++shard) {
    const std::string part = folder.File("part" + std::to_string(shard) + ".csv");
    const test::CliResult r =
        test::RunCli(InFolder(folder, {"scan", "--shard", std::to_string(shard) + "/3", "--threads",
                                       "1", "--out", part}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    merge.push_back(part);
  }
  merge.insert(merge.end(), {"--out", folder.File("merged.csv")});
  const test::CliResult merged = test::RunCli(merge);
  EXPECT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_EQ(merged.err, "Scan merge: 3 tables, 31 symbols, 30 ranked, 1 cannot be read.\n");
  EXPECT_EQ(folder.Read("merged.csv"), csv);

  // A shard left out is noticed.
  const test::CliResult incomplete = test::RunCli({"scan-merge", merge[1], merge[3]});
  EXPECT_EQ(incomplete.exitCode, 1);
  EXPECT_NE(incomplete.err.find("the table of shard 2 of 3 is missing"), std::string::npos)
      << incomplete.err;
  // A shard scanned after the parameter set changed does not belong to the others.
  folder.Write("param450.txt", EncodeSettingsRecord(std::vector<std::string>{"3", "4"}));
  const test::CliResult changed = test::RunCli(
      InFolder(folder, {"scan", "--shard", "2/3", "--out", folder.File("part2.csv")}));
  EXPECT_EQ(changed.exitCode, 0) << changed.err;
  const test::CliResult mixed = test::RunCli({"scan-merge", merge[1], merge[2], merge[3]});
  EXPECT_EQ(mixed.exitCode, 1);
  EXPECT_EQ(mixed.err, "tarvex-cli: the tables cannot be merged: " + merge[2] +
                           " was scanned with other settings than " + merge[1] +
                           ": parameter sets\n");

  // A list of symbols: its own order, one that does not exist reported.
  folder.Write("list.txt", symbols[4] + "\n" + symbols[2] + ", NOPE\n");
  const test::CliResult listed =
      test::RunCli(InFolder(folder, {"scan", "--symbols", folder.File("list.txt")}));
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.err, "Scan: 3 symbols, 2 ranked, 1 cannot be read.\n");
  EXPECT_NE(listed.out.find("\n,3,NOPE,"), std::string::npos) << listed.out;
}

TEST(ScanCommand, ArgumentsAreChecked) {
  test::TempDataFolder folder;
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* error;
  } cases[] = {
      {{"scan", "--shard", "0/2"}, 2, "--shard needs I/N with 1 <= I <= N"},
      {{"scan", "--shard", "3/2"}, 2, "--shard needs I/N"},
      {{"scan", "--shard", "2"}, 2, "--shard needs I/N"},
      {{"scan", "--threads", "0"}, 2, "--threads needs a number from 1 to 256"},
      {{"scan", "--threads"}, 2, "--threads needs a value"},
      {{"scan", "--out", "x.txt"}, 2, "--out needs a file ending in .csv or .html"},
      {{"scan", "--all", "--symbols", "f"}, 2, "scan takes --symbols FILE or --all, not both"},
      {{"scan", "--fast"}, 2, "scan does not know \"--fast\""},
      {{"scan", "--symbols", "no-such-list"}, 1, "cannot read the symbol list"},
      {{"scan-merge"}, 2, "scan-merge needs the tables of the shards"},
      {{"scan-merge", "no-such-table.csv"}, 1, "no-such-table.csv is not a scan table"},
  };
  for (const auto& c : cases) {
    const test::CliResult r = test::RunCli(InFolder(folder, c.args));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tarvex
