/*
 * Checks the date rules, each of which rewrites a date text in place toward day, month name and
 * year. It covers four rules on sample shapes, the month lookup they share, the choice of rule by
 * separators, and texts too short for a rule's fixed positions. Each case copies its input,
 * applies the rule and compares the result, naming the rule and the input when it fails.
 */
#include <gtest/gtest.h>

#include "quotes/DateRules.h"

namespace tarvex {
namespace {

// One table row: the rule is a plain function pointer so that all four rules share one table, and
// its name appears in failure messages.
struct DateCase {
  void (*rule)(std::string&);
  const char* ruleName;
  std::string in;
  std::string out;
};

TEST(DateRules, RewriteEachShapeIntoDayMonthYear) {
  const DateCase cases[] = {
      {NormaliseSlashed, "slashed", "6/8/2004", "8-Jun-04"},
      {NormaliseSlashed, "slashed", "12/25/2005", "25-Dec-05"},
      {NormaliseSlashed, "slashed", "01/31/06", "31-Jan-06"},
      {NormalisePlain, "plain", "20040608", "08-Jun-04"},
      {NormalisePlain, "plain", "040608", "08-Jun-04"},
      {NormalisePlain, "plain", "0410", "10-Oct-04"},
      {NormalisePlain, "plain", "7", "7"},
      {NormaliseDashed, "dashed", "8-Jun-04", "8-Jun-04"},
      {NormaliseDashed, "dashed", "2004-6-8", "8-Jun-2004"},
      {NormaliseDashed, "dashed", "2005-11-30", "30-Nov-2005"},
      {NormaliseDashed, "dashed", "2006-01-05", "05-Jan-2006"},
      {NormaliseFixed, "fixed", "06/08/04", "08-Jun-04"},
      {NormaliseFixed, "fixed", "06-08-04", "08-Jun-04"},
      {NormaliseFixed, "fixed", "12/31/99", "31-Dec-99"},
      {NormaliseFixed, "fixed", "x", "x"},
      {NormaliseFixed, "fixed", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    c.rule(text);
    EXPECT_EQ(text, c.out) << c.ruleName << " of \"" << c.in << "\"";
  }
}

TEST(DateRules, UnknownMonthStaysUnmappedBetweenDayAndYear) {
  // Month 13 has no name: the rule keeps its text between day and year.
  std::string slashed = "13/1/2005";
  NormaliseSlashed(slashed);
  // The day "1", then the unmapped month "13" as it was, then the year's last two digits: "1" +
  // "13" + "05".
  EXPECT_EQ(slashed, "11305");
  std::string fixed = "00/15/06";
  NormaliseFixed(fixed);
  // The fixed rule keeps the same order: day "15", month "00", year "06".
  EXPECT_EQ(fixed, "150006");
  EXPECT_EQ(MonthText("1"), "-Jan-");
  EXPECT_EQ(MonthText("09"), "-Sep-");
  EXPECT_EQ(MonthText("12"), "-Dec-");
  // Only one or two digits from 1 to 12 get a name; "0" and the three-character "012" come back
  // unchanged.
  EXPECT_EQ(MonthText("0"), "0");
  EXPECT_EQ(MonthText("012"), "012");
}

TEST(DateRules, HistoryDateChoosesItsRuleByItsSeparators) {
  const std::pair<std::string, std::string> cases[] = {
      {"2006-03-03", "03-Mar-2006"}, {"3/3/2006", "3-Mar-06"}, {"20060303", "03-Mar-06"}};
  for (const auto& [in, out] : cases) {
    std::string text = in;
    NormaliseHistoryDate(text);
    EXPECT_EQ(text, out) << in;
  }
}

TEST(DateRules, ShortAndOddTextsNeverReadPastTheirEnd) {
  // Under the sanitizers: every rule on texts too short for its fixed positions.
  const char* texts[] = {"",
                         "-",
                         "/",
                         "1",
                         "12",
                         "1-",
                         "/1",
                         "2004-",
                         "2004-6",
                         "--------",
                         "////////",
                         "\xff\xfe",
                         "123456789012345678901234567890"};
  for (const char* t : texts) {
    for (auto rule : {NormaliseDashed, NormaliseSlashed, NormalisePlain, NormaliseFixed}) {
      std::string text = t;
      rule(text);
      // Only emptiness is compared here; the contents for these texts are pinned only by the cases
      // below.
      EXPECT_EQ(text.empty(), std::string(t).empty()) << t;  // a date never vanishes
    }
  }
  // Texts too short for the fixed places keep what they have.
  const DateCase cases[] = {
      {NormaliseFixed, "fixed", "12", "-Dec-12"},
      {NormalisePlain, "plain", "12", "1212"},
      {NormaliseSlashed, "slashed", "/1", "1-Jan-/1"},
      {NormaliseDashed, "dashed", "2004-", "42004"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    c.rule(text);
    EXPECT_EQ(text, c.out) << c.ruleName << " of \"" << c.in << "\"";
  }
}

}  // namespace
}  // namespace tarvex
