#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/Files.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(SettingsFile, RecordRoundTripsWithItsLengthPrefix) {
  test::TempDataFolder folder;
  const std::string path = ResolveDataPath(folder.data(), "\\sample.txt");
  EXPECT_EQ(path, folder.File("sample.txt"));
  std::array<std::string, 3> out{"5", "10", "20"};
  ASSERT_TRUE(WriteSettingsRecord(path, out));
  const std::string bytes = folder.Read("sample.txt");
  EXPECT_EQ(bytes, std::string("\x11qBn46PuV,5,10,20,"));
  std::array<std::string, 5> in{"a", "b", "c", "d", "e"};
  EXPECT_TRUE(ReadSettingsFields(path, 100, 1, in));
  EXPECT_EQ(in[0], "a");  // before firstIndex: untouched
  EXPECT_EQ(in[1], "5");
  EXPECT_EQ(in[3], "20");
  EXPECT_EQ(in[4], "e");  // not in the file: keeps its value
}

TEST(SettingsFile, LongRecordsUseTheWidePrefixes) {
  std::array<std::string, 1> medium{std::string(300, 'x')};
  const std::string m = EncodeSettingsRecord(medium);
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(m[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(m[1]) + 256 * static_cast<unsigned char>(m[2]), 310);
  std::array<std::string, 1> large{std::string(70000, 'y')};
  const std::string l = EncodeSettingsRecord(large);
  EXPECT_EQ(l.substr(0, 3), "\xFF\xFF\xFF");
  EXPECT_EQ(l.size(), 7u + 70010u);
}

TEST(SettingsFile, ParsingRules) {
  struct Case {
    const char* name;
    std::string text;
    SettingsReadRules rules;
    bool found;
    std::array<std::string, 4> expected;
  };
  const Case cases[] = {
      {"no marker gives nothing", "5,10,20,", kParameterFileRules, false, {"-", "-", "-", "-"}},
      {"bytes before the marker are ignored",
       "\x05junk qBn46PuV,1,2,",
       kParameterFileRules,
       true,
       {"1", "2", "-", "-"}},
      {"text after the last comma is ignored",
       "qBn46PuV,1,2,3",
       kParameterFileRules,
       true,
       {"1", "2", "-", "-"}},
      {"empty field", "qBn46PuV,,7,", kParameterFileRules, true, {"", "7", "-", "-"}},
      {"spaces removed for extra parameters",
       "qBn46PuV, 1,  2,",
       kExtraParameterFileRules,
       true,
       {"1", "2", "-", "-"}},
      {"spaces kept elsewhere", "qBn46PuV,  3,", kSmallSettingsRules, true, {"  3", "-", "-", "-"}},
      {"long field cut to the scratch size",
       "qBn46PuV," + std::string(300, '9') + ",",
       kSmallSettingsRules,
       true,
       {std::string(200, '9'), "-", "-", "-"}},
      {"text stops at a zero byte",
       std::string("qBn46PuV,1,\0002,", 14),
       kSmallSettingsRules,
       true,
       {"1", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    std::array<std::string, 4> fields{"-", "-", "-", "-"};
    EXPECT_EQ(ParseSettingsFields(c.text, 100, 0, fields, c.rules), c.found) << c.name;
    EXPECT_EQ(fields, c.expected) << c.name;
  }
}

TEST(SettingsFile, CapacityLimitsTheFieldsStored) {
  std::array<std::string, 3> fields;
  EXPECT_TRUE(ParseSettingsFields("qBn46PuV,1,2,3,4,5,", 2, 0, fields));
  EXPECT_EQ(fields[1], "2");
  EXPECT_EQ(fields[2], "");
  // More fields than the array holds are dropped, never written past its end.
  EXPECT_TRUE(ParseSettingsFields("qBn46PuV,1,2,3,4,5,", 100, 1, fields));
  EXPECT_EQ(fields[2], "2");
}

TEST(SettingsFile, NumbersParseLikeTheCLibrary) {
  EXPECT_EQ(ParseInt("  12.9"), 12);
  EXPECT_EQ(ParseInt("-7.9"), -7);
  EXPECT_EQ(ParseInt("abc"), 0);
  EXPECT_EQ(ParseInt("1e20"), 2147483647);
  EXPECT_DOUBLE_EQ(ParseReal(" 0.618"), 0.618);
  EXPECT_EQ(ParseReal("nan"), 0.0);
  EXPECT_EQ(Format("%3u", 6u), "  6");
}

TEST(SettingsFile, RecordsWhosePrefixHoldsAZeroByteReadBack) {
  // Body lengths 255 and 512 give the prefixes FF FF 00 and FF 00 02; the wide prefix of a
  // record beyond 0xFFFE bytes holds zero bytes too.
  for (const std::size_t bodyLength : {255u, 512u, 3000u, 70010u}) {
    test::TempDataFolder folder;
    const std::string path = ResolveDataPath(folder.data(), "\\long.txt");
    // The marker, "7," and a filler field making up the length.
    std::array<std::string, 2> out{"7", std::string(bodyLength - 9 - 2 - 1, 'z')};
    ASSERT_TRUE(WriteSettingsRecord(path, out));
    std::array<std::string, 2> in;
    EXPECT_TRUE(ReadSettingsFields(path, 2, 0, in, kSmallSettingsRules)) << bodyLength;
    EXPECT_EQ(in[0], "7") << bodyLength;
  }
}

TEST(SettingsFile, CommasAndZeroBytesInAValueAreNotWritten) {
  std::array<std::string, 3> out{"a,b", std::string("c\0d", 3), "e"};
  const std::string bytes = EncodeSettingsRecord(out);
  EXPECT_EQ(bytes, std::string("\x11qBn46PuV,ab,cd,e,"));
  std::array<std::string, 3> in;
  EXPECT_TRUE(ParseSettingsFields(bytes, 3, 0, in));
  EXPECT_EQ(in, (std::array<std::string, 3>{"ab", "cd", "e"}));
}

TEST(SettingsFile, ResolveCreatesFolderAndEmptyFile) {
  test::TempDataFolder folder;
  const DataFolder nested(folder.path() + "/K-Q2/");
  EXPECT_EQ(nested.Path(), folder.path() + "/K-Q2");
  const std::string path = ResolveDataPath(nested, "\\Options450.txt");
  EXPECT_TRUE(FileExists(path));
  std::array<std::string, 1> fields{"keep"};
  EXPECT_FALSE(ReadSettingsFields(path, 1, 0, fields));
  EXPECT_EQ(fields[0], "keep");
}

// Within the scope a file is read once per thread (another thread reads it afresh); after it,
// and after an inner scope has ended, the reads are as before.
TEST(SettingsFile, ReadOnceKeepsTheFirstReadOfEachFileUntilItsScopeEnds) {
  test::TempDataFolder folder;
  const std::string path = ResolveDataPath(folder.data(), "\Options450.txt");
  auto write = [&](const std::string& value) {
    ASSERT_TRUE(WriteSettingsRecord(path, std::array<std::string, 1>{value}));
  };
  auto read = [&] {
    std::array<std::string, 1> fields{"none"};
    ReadSettingsFields(path, 1, 0, fields);
    return fields[0];
  };
  write("first");
  {
    SettingsReadOnce outer;
    EXPECT_EQ(read(), "first");
    write("second");
    {
      SettingsReadOnce inner;
      EXPECT_EQ(read(), "first");
    }
    EXPECT_EQ(read(), "first");
    std::string elsewhere;
    std::thread([&] { elsewhere = read(); }).join();
    EXPECT_EQ(elsewhere, "second");
    // A file that was missing stays missing in the scope.
    const std::string other = folder.File("other.txt");
    std::array<std::string, 1> fields;
    EXPECT_FALSE(ReadSettingsFields(other, 1, 0, fields));
    WriteSettingsRecord(other, std::array<std::string, 1>{"late"});
    EXPECT_FALSE(ReadSettingsFields(other, 1, 0, fields));
  }
  EXPECT_EQ(read(), "second");
}

}  // namespace
}  // namespace tarvex
