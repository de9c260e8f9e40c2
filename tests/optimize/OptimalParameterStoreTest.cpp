#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::TempDataFolder;
using test::TestDocument;

// The file's header: its format, which the walk over the indicator table must keep.
const std::string kHeaderLine =
    "Symbol,BBI1,BBI2,MA1,MA2,ITA1,ITA2,ITA3,MACD1,MACD2,SO1,SO2,SO3,RSI1,RSI2,CCI1,CCI2,DMI,"
    "TXI1,TXI2,ROC1,ROC2,EFI1,EFI2,WMS1,WMS2,WMS3,PPO1,PPO2,PPO3,MFI1,MFI2,OBV,PVT,TXI3,TXI4";
const std::string kHeader = kHeaderLine + "\r\n";

// A record line as the store writes it: symbol, the 35 values each followed by a comma.
std::string Record(const std::string& symbol, const std::vector<std::string>& values) {
  std::string line = symbol + ",";
  for (int k = 0; k < kOptimalValues; ++k)
    line += (k < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(k)] : "") + ",";
  return line + "\r\n";
}

// An optimisation of MA only (fields 0 and 1: cells 152 and 202) for `symbol`.
void OptimisedMa(CZorvanDoc& doc, const std::string& symbol, const std::string& fast,
                 const std::string& slow) {
  doc.optimiser.results.Clear();
  doc.optimiser.results.symbol = symbol;
  doc.optimiser.results.rows[2].parameters[0] = fast;
  doc.optimiser.results.rows[2].parameters[1] = slow;
}

void ChooseFile(TestDocument& t, int index, const std::string& symbol = {}) {
  t.ui.onDialog = [index, symbol](DialogModel& model) {
    model.SetValue("file", std::to_string(index));
    if (!symbol.empty()) model.SetValue("symbol", symbol);
  };
}

TEST(OptimalParameterStore, FileChoicesAndColumns) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "\\opd.txt"},  {1, "\\opw.txt"},    {2, "\\op1.txt"},  {3, "\\op3.txt"},
      {9, "\\op60.txt"}, {11, "\\op240.txt"}, {12, "\\opd.txt"}, {-1, "\\opd.txt"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(OptimalFileName(index), name) << index;
  EXPECT_EQ(OptimalFileChoiceText(10), "op120.txt for 120 min quotes");
  EXPECT_EQ(OptimalFileChoiceText(1), "opw.txt for weekly quotes");
  // The columns walked from the indicator table keep the file's header; every ParameterSet
  // field of the header appears once, and every column is the parameter the optimiser publishes
  // at that place for its indicator.
  EXPECT_EQ(OptimalFileHeader(), kHeaderLine);
  EXPECT_EQ(OptimalColumns().size(), static_cast<std::size_t>(kOptimalValues));
  std::vector<Param> fields;
  for (const auto& column : OptimalColumns()) {
    fields.push_back(column.field);
    const Grid& grid = RowOf(column.indicator).grid;
    const Param published = column.place < grid.axisCount
                                ? grid.axes[static_cast<std::size_t>(column.place)].field
                                : grid.alsoPublishes.value_or(Param::MaKind);
    EXPECT_EQ(published, column.field) << FieldIndex(column.field);
  }
  std::sort(fields.begin(), fields.end());
  EXPECT_EQ(std::adjacent_find(fields.begin(), fields.end()), fields.end());
}

TEST(OptimalParameterStore, SavingWritesHeaderRecordAndMarkerAndReplacesTheSymbolsRecord) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ChooseFile(t, 1);
  OptimisedMa(doc, "ab", "4", "9");
  ASSERT_TRUE(SaveOptimalParameters(doc));
  const std::string first = Record("AB", {"", "", "4", "9"});
  EXPECT_EQ(folder.Read("opw.txt"), kHeader + "Q-V" + first + "Q-V");
  EXPECT_EQ(doc.optimiser.fileLabel, "opw.txt");
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0], "Optimal parameters of AB were saved in " + folder.File("opw.txt"));

  OptimisedMa(doc, "CD", "2", "3");
  ASSERT_TRUE(SaveOptimalParameters(doc));
  OptimisedMa(doc, "AB", "7", "30");
  ASSERT_TRUE(SaveOptimalParameters(doc));
  // One record per symbol, the newer one at the end.
  EXPECT_EQ(folder.Read("opw.txt"), kHeader + "Q-V" + Record("CD", {"", "", "2", "3"}) + "Q-V" +
                                        Record("AB", {"", "", "7", "30"}) + "Q-V");
}

TEST(OptimalParameterStore, SavingWithoutOptimisationOrOnCancelWritesNothing) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  EXPECT_FALSE(SaveOptimalParameters(doc));
  EXPECT_EQ(t.ui.messages, std::vector<std::string>{"There is not any optimal parameter to save."});
  EXPECT_TRUE(t.ui.dialogTitles.empty());
  OptimisedMa(doc, "AB", "4", "9");
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(SaveOptimalParameters(doc));
  EXPECT_EQ(t.ui.dialogTitles, std::vector<std::string>{"Select an optimal parameter file"});
  EXPECT_FALSE(FileExists(folder.File("opd.txt")));
}

TEST(OptimalParameterStore, BadFilesAreRepairedOrLeftAloneWithoutLosingRecords) {
  struct Case {
    const char* name;
    std::string before;  // file text before saving AB with MA 4, 9
    std::string after;
  };
  const std::string ab = Record("AB", {"", "", "4", "9"});
  const std::string cd = Record("CD", {"1", "2"});
  const std::vector<Case> cases = {
      {"empty file", "", kHeader + "Q-V" + ab + "Q-V"},
      {"no closing marker", kHeader + "Q-V" + cd, kHeader + "Q-V" + cd + "Q-V" + ab + "Q-V"},
      {"cut inside a record", kHeader + "Q-VCD,1,2", kHeader + "Q-VCD,1,2\r\nQ-V" + ab + "Q-V"},
      {"symbol twice", kHeader + "Q-V" + ab + "Q-V" + cd + "Q-V" + ab + "Q-V",
       kHeader + "Q-V" + cd + "Q-V" + ab + "Q-V"},
      {"own record cut short", kHeader + "Q-V" + cd + "Q-VAB,1,",
       kHeader + "Q-V" + cd + "Q-V" + ab + "Q-V"},
      {"prefix symbol kept", kHeader + "Q-V" + Record("ABC", {"5"}) + "Q-V",
       kHeader + "Q-V" + Record("ABC", {"5"}) + "Q-V" + ab + "Q-V"},
  };
  for (const Case& c : cases) {
    TempDataFolder folder;
    TestDocument t;
    folder.Write("opd.txt", c.before);
    OptimisedMa(*t.doc, "AB", "4", "9");
    ChooseFile(t, 0);
    EXPECT_TRUE(SaveOptimalParameters(*t.doc)) << c.name;
    EXPECT_EQ(folder.Read("opd.txt"), c.after) << c.name;
  }
}

TEST(OptimalParameterStore, FilesBeyondTheReadSizeAreNeverRewritten) {
  TempDataFolder folder;
  TestDocument t;
  // A valid file of more than a million bytes whose last record lies beyond the read size.
  std::string big = kHeader + "Q-V";
  for (int i = 0; big.size() < 1100000; ++i)
    big += Record("S" + std::to_string(i), {"3", "5", "4", "9"}) + "Q-V";
  big += Record("LAST", {"3"}) + "Q-V";
  folder.Write("opd.txt", big);
  OptimisedMa(*t.doc, "S1", "4", "9");
  ChooseFile(t, 0, "S1");
  EXPECT_FALSE(SaveOptimalParameters(*t.doc));
  EXPECT_FALSE(DeleteOptimalParameters(*t.doc));
  EXPECT_EQ(folder.Read("opd.txt"), big);
  ASSERT_EQ(t.ui.messages.size(), 2u);
  for (const auto& message : t.ui.messages)
    EXPECT_EQ(message, "The file " + folder.File("opd.txt") +
                           " is larger than 980000 bytes and was not changed, so that no record "
                           "in it is lost.");
}

TEST(OptimalParameterStore, DeleteRemovesExactlyTheSymbolsRecords) {
  const std::string ab = Record("AB", {"1"});
  const std::string abc = Record("ABC", {"2"});
  const std::string file = kHeader + "Q-V" + ab + "Q-V" + abc + "Q-V" + ab + "Q-V";
  struct Case {
    std::string typed;
    int index;
    bool deleted;
    std::string after;  // empty: unchanged
    std::string message;
  };
  const std::vector<Case> cases = {
      {"ab", 0, true, kHeader + "Q-V" + abc + "Q-V", "was deleted in"},
      {"ABC", 0, true, kHeader + "Q-V" + ab + "Q-V" + ab + "Q-V", "was deleted in"},
      {"A", 0, false, "", "was not found in"},
      {"AB", 4, false, "", "was not found in"},  // another file, which does not exist
  };
  for (const Case& c : cases) {
    TempDataFolder folder;
    TestDocument t;
    folder.Write("opd.txt", file);
    ChooseFile(t, c.index, c.typed);
    EXPECT_EQ(DeleteOptimalParameters(*t.doc), c.deleted) << c.typed;
    EXPECT_EQ(folder.Read("opd.txt"), c.after.empty() ? file : c.after) << c.typed;
    const std::string name = OptimalFileName(c.index).substr(1);
    std::string upper = c.typed;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0],
              "Optimal parameters of " + upper + " " + c.message + " " + folder.File(name));
    EXPECT_EQ(t.ui.dialogTitles, std::vector<std::string>{"Delete optimal parameters"});
  }
}

TEST(OptimalParameterStore, DeleteWithoutSymbolOrOfAnUnclosedRecordChangesNothing) {
  TempDataFolder folder;
  TestDocument t;
  const std::string file = kHeader + "Q-V" + Record("AB", {"1"});
  folder.Write("opd.txt", file);
  ChooseFile(t, 0, "");
  EXPECT_FALSE(DeleteOptimalParameters(*t.doc));
  EXPECT_EQ(t.ui.messages.back(), "You didn't enter a stock symbol.");
  ChooseFile(t, 0, "AB");
  EXPECT_FALSE(DeleteOptimalParameters(*t.doc));
  EXPECT_EQ(t.ui.messages.back(),
            "Optimal parameters of AB was not found in " + folder.File("opd.txt"));
  EXPECT_EQ(folder.Read("opd.txt"), file);
}

TEST(OptimalParameterStore, EveryRunAppliesTheStoredRecordOfItsSymbol) {
  struct Case {
    const char* name;
    int fileIndex;
    std::string file;  // contents of the chosen file; empty: no file
    std::string symbol;
    int ma1, ma2, macdFast, txi1;
    const char* source;
  };
  // MA 4/9, MACD 7 and TXI 1030 for AB; ABC has other values.
  const std::string ab =
      Record("AB", {"", "", "4", "9", "", "", "", "7", "", "", "", "", "", "", "", "", "", "1030"});
  const std::string abc = Record("ABC", {"", "", "6", "12"});
  const std::string lf = "Q-VAB,,,4,9,\nQ-V";  // a bare line feed ends the record as well
  const std::vector<Case> cases = {
      {"record applied", 0, kHeader + "Q-V" + abc + "Q-V" + ab + "Q-V", "ab", 4, 9, 7, 1030,
       "opd.txt"},
      {"prefix symbol", 0, kHeader + "Q-V" + abc + "Q-V" + ab + "Q-V", "abc", 6, 12, 12, 1100,
       "opd.txt"},
      {"bare line feed", 0, kHeader + lf, "AB", 4, 9, 12, 1100, "opd.txt"},
      {"weekly file", 1, kHeader + "Q-V" + ab + "Q-V", "AB", 4, 9, 7, 1030, "opw.txt"},
      {"unclosed record", 0, kHeader + "Q-V" + ab, "AB", 5, 10, 12, 1100, "Set 1"},
      {"no record", 0, kHeader + "Q-V" + abc + "Q-V", "XY", 5, 10, 12, 1100, "Set 1"},
      {"no file", 0, "", "AB", 5, 10, 12, 1100, "Set 1"},
      // The load checks run again: a slow MA not above the fast one becomes fast + 1.
      {"checked again", 0, kHeader + "Q-V" + Record("AB", {"", "", "8", "3"}) + "Q-V", "AB", 8, 9,
       12, 1100, "opd.txt"},
  };
  for (const Case& c : cases) {
    TempDataFolder folder;
    TestDocument t;
    CZorvanDoc& doc = *t.doc;
    if (!c.file.empty()) folder.Write(OptimalFileName(c.fileIndex).substr(1), c.file);
    doc.m_optFileIndex = c.fileIndex;
    doc.m_symbol = c.symbol;
    doc.m_quoteSource = 0;  // no loader: only the parameter files are read
    RunAnalysis(doc);
    EXPECT_EQ(IntParam(doc.quotes, Param::Ma1), c.ma1) << c.name;
    EXPECT_EQ(IntParam(doc.quotes, Param::Ma2), c.ma2) << c.name;
    EXPECT_EQ(IntParam(doc.quotes, Param::MacdFast), c.macdFast) << c.name;
    EXPECT_EQ(IntParam(doc.quotes, Param::TxiAlpha), c.txi1) << c.name;
    // Fields the record leaves empty keep the set's values.
    EXPECT_EQ(IntParam(doc.quotes, Param::MacdSlow), 26) << c.name;
    EXPECT_EQ(RealParam(doc.quotes, Param::BbiShort), 3) << c.name;
    EXPECT_EQ(doc.m_paramSetName, c.source) << c.name;
    // Applying never creates a missing file.
    if (c.file.empty()) {
      EXPECT_FALSE(FileExists(folder.File("opd.txt"))) << c.name;
    }
  }
}

TEST(OptimalParameterStore, ChoosingAFileMakesRunsApplyIt) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  folder.Write("op15.txt", kHeader + "Q-V" + Record("AB", {"", "", "3", "8"}) + "Q-V");
  ChooseFile(t, 6);
  ASSERT_TRUE(SelectOptimalFile(doc));
  EXPECT_EQ(doc.m_optFileIndex, 6);
  EXPECT_EQ(doc.optimiser.fileLabel, "op15.txt");
  doc.m_symbol = "AB";
  RunAnalysis(doc);
  EXPECT_EQ(IntParam(doc.quotes, Param::Ma1), 3);
  EXPECT_EQ(doc.m_paramSetName, "op15.txt");
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(SelectOptimalFile(doc));
  EXPECT_EQ(doc.m_optFileIndex, 6);
}

TEST(OptimalParameterStore, BestParametersPageIsExact) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  OptimalResults& results = doc.optimiser.results;
  results.symbol = "AB";
  results.quotes = " 120";
  results.prices = "Close";
  results.side = "long & short";
  const char* names[17] = {"BBI", "EV",  "MA",  "ITA", "MACD", "SO",  "RSI", "CCI", "DMI",
                           "TXI", "ROC", "EFI", "WMS", "PPO",  "MFI", "OBV", "PVT"};
  for (int r = 0; r < 17; ++r) results.rows[static_cast<std::size_t>(r)].indicator = names[r];
  results.rows[2].totalGain = "12.500";
  results.rows[2].trades = "4";
  results.rows[2].parameters = {"4", "9"};
  const std::string path = WriteBestParameters(doc);
  ASSERT_EQ(path, folder.File("BestParameters.html"));
  EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
  std::string expected =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\"><meta "
      "name=\"ProgId\" content=\"FrontPage.Editor.Document\"><title>Optimal "
      "Parameters</title></head><body><div align=\"center\">  <center>  <table border=\"0\" "
      "cellpadding=\"0\" cellspacing=\"0\" width=\"780\" style=\"color: #0000FF\">    <tr>      "
      "<td>Optimal Indicator Parameters for AB;</td>      <td>Quote Number: 120;</td>      "
      "<td>Buy/Sell Prices:Close;</td>      <td>long & short</td>    </tr>  </table>"
      "<table border=\"1\" width=\"780\" bgcolor=\"#F2F9FF\" bordercolor=\"#CCE6FF\"><tr>";
  for (const char* head : {"No.", "Indicator", "Total Gain %", "Number of Trades", "Parameter 1",
                           "Parameter 2", "Parameter 3", "Parameter 4", "Parameter 5"})
    expected +=
        std::string("<td bgcolor=\"#A6D2D2\"><font color=\"#0000FF\">") + head + "</font></td>";
  expected += "</tr>";
  int number = 0;
  for (int r = 0; r < 17; ++r) {
    if (r == 1) continue;
    const bool ma = r == 2;
    expected += "<tr><td>" + std::to_string(++number) + "</td><td>" + names[r] +
                "</td><td bgcolor=\"#D8EBEB\">&nbsp;" + (ma ? "12.500" : "") +
                "</td><td bgcolor=\"#D8EBEB\">&nbsp;" + (ma ? "4" : "") + "</td><td>&nbsp;" +
                (ma ? "4" : "") + "</td><td>&nbsp;" + (ma ? "9" : "") +
                "</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>";
  }
  expected += "  </table>  </center></div></body></html>";
  EXPECT_EQ(folder.Read("BestParameters.html"), expected);
  EXPECT_EQ(number, 16);
}

}  // namespace
}  // namespace tarvex
