#include <gtest/gtest.h>

#include "support/CliRunner.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::RunCli;

TEST(CliContract, ListsCommandsWithNamesTitlesAndDialogFields) {
  const auto r = RunCli({"--list-commands"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("33008\tanalyze-currency\tAnalyze Currency\n"), std::string::npos);
  EXPECT_NE(r.out.find("32825\ttoggle-200-400-bars\t"), std::string::npos);
  // A dialog command lists the names of its fields.
  const auto at = r.out.find("33007\tchange-more-parameters\t");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.out.compare(r.out.find('\n', at) + 1, 8, "\tfields:"), 0);
}

TEST(CliContract, StepsRunInOrderAndMessagesGoToStderr) {
  test::TempDataFolder folder;
  // Two toggles in a row: 400 bars -> 200 -> 400; ids and names are interchangeable.
  const auto r = RunCli({"--data-dir", folder.path(), "32825", "toggle-200-400-bars"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "message: Analyze 200 Quote Data.\nmessage: Analyze 400 Quote Data.\n");
  EXPECT_EQ(r.out, "");
}

TEST(CliContract, RefusesWhatItCannotDo) {
  test::TempDataFolder folder;
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--data-dir", folder.path(), "no-such-command"}, "unknown command"},
      {{"--data-dir", folder.path(), "99999"}, "unknown command"},
      {{"--today", "2006-02-30", "32825"}, "--today needs a date"},
      {{"--set", "novalue", "32825"}, "--set needs NAME=VALUE"},
      {{"--bogus"}, "unknown option"},
      {{"--quote-host", "evil.example/path?x", "32825"}, "--quote-host needs HOST"},
      {{}, "usage"},
  };
  for (const auto& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
}

TEST(CliContract, ASettingNoDialogUsedIsAnError) {
  test::TempDataFolder folder;
  const auto r = RunCli({"--data-dir", folder.path(), "--set", "nosuchfield=1", "32825"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--set nosuchfield matched no field"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvex
