// Every file the program rewrites, written while the disk is full, while the data folder is
// read-only, and while a folder stands where the file should be: the old file stays as it was,
// no temporary file is left behind, and the user is told. The same action without a fault
// writes the file, so each case shows the writer really writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "optimize/BackTest.h"
#include "optimize/OptimalParameterStore.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "quotes/CListHolder.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/FilePaths.h"
#include "settings/ParameterSet.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

enum class Fault { DiskFull, ReadOnly, FolderInPlace };

// Makes the file layer fail for the lifetime of the object.
class InjectedFault {
 public:
  explicit InjectedFault(Fault fault) {
    if (fault == Fault::DiskFull) InjectWriteFault(WriteFault::kDiskFull);
    if (fault == Fault::ReadOnly) InjectWriteFault(WriteFault::kReadOnly);
  }
  ~InjectedFault() { InjectWriteFault(WriteFault::kNone); }
  InjectedFault(const InjectedFault&) = delete;
  InjectedFault& operator=(const InjectedFault&) = delete;
};

struct Writer {
  const char* name;
  std::string file;  // below the data folder
  // True when the writer only ever creates the file (a tracking template): there is no old
  // file to keep, and none may be left.
  bool createsOnly;
  // Runs the user's action, with every dialog answered OK after changing a value.
  std::function<void(test::TestDocument&, test::TempDataFolder&)> act;
};

void Answer(test::TestDocument& t, std::function<void(DialogModel&)> edit) {
  t.ui.dialogAnswer = true;
  t.ui.onDialog = std::move(edit);
}

// A short series for the quote saver.
void ThreeBars(CZorvanDoc& doc) {
  AnalysisPane& q = doc.quotes;
  for (int i = 0; i < 3; ++i) {
    q.dates[i] = std::to_string(8 - i) + "-Jun-04";
    q.open[i] = q.high[i] = q.low[i] = q.adjClose[i] = q.close[i] = 10.0 + i;
    q.volume[i] = 1000;
  }
  q.barCount = 3;
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"options", "Options450.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.SetValue(m.Fields()[0].name, "Parameter Set 2"); });
         EditOptions(*t.doc);
       }},
      {"parameter set", "param4322.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.Fields()[0].value = "7"; });
         EditParameterSet(*t.doc, 2);
       }},
      {"extra parameters", "param450.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel&) {});
         EditExtraParameters(*t.doc);
       }},
      {"bbi weights", "bbiweight.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel&) {});
         EditBbiWeights(*t.doc);
       }},
      {"back-test settings", "BTsettings.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.SetValue("quotes", "30"); });
         EditBackTestSettings(*t.doc);
       }},
      {"file path", "FilePath1.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.SetValue("prefix", "/eod/as"); });
         EditFilePath(*t.doc, "1");
       }},
      {"optimisation selection", "AIObool.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel&) {});
         SelectOptimisedIndicators(*t.doc);
       }},
      {"multi-aio counts", "MAIO.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel&) {});
         EditMultiAioCounts(*t.doc);
       }},
      {"download urls", "Web-URL.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.SetValue("history-url", "http://h/t?s="); });
         EditUrls(*t.doc);
       }},
      {"save settings", "saveQ.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) { m.SetValue("extension", "csv"); });
         t.doc->saver.PrepareSave(t.doc->ui(), t.doc->dataFolder());
       }},
      {"list", "List3.csv", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         Answer(t, [](DialogModel& m) {
           if (m.Find("list"))
             m.SetValue("list", "3");
           else
             m.SetValue("codes", "600519.SS 000001.SS");
         });
         t.doc->lists.EditLists(t.doc->ui(), t.doc->dataFolder());
       }},
      {"list names", "ListName.csv", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         // Written after the list file, with every list's name.
         Answer(t, [](DialogModel& m) {
           if (m.Find("name")) m.SetValue("name", "Banks");
         });
         t.doc->lists.EditLists(t.doc->ui(), t.doc->dataFolder());
       }},
      {"tracking file", "List/List1Track.csv", true,
       [](test::TestDocument& t, test::TempDataFolder& folder) {
         folder.Write("List1.csv", "zx7No, 600519.SS IBM");
         LoadList(*t.doc, 1);
       }},
      {"optimal parameters", "opd.txt", false,
       [](test::TestDocument& t, test::TempDataFolder&) {
         t.doc->optimiser.results.symbol = "600519.SS";
         t.doc->optimiser.results.rows[2].parameters[0] = "7";
         Answer(t, [](DialogModel&) {});
         SaveOptimalParameters(*t.doc);
       }},
      {"saved quotes", "saved/600519.SS.csv", false,
       [](test::TestDocument& t, test::TempDataFolder& folder) {
         t.doc->saver.m_folder = folder.File("saved");
         t.doc->saver.m_extension = "csv";
         t.doc->m_entryLabel = "600519.SS";
         ThreeBars(*t.doc);
         SaveQuotes(*t.doc);
       }},
  };
  return writers;
}

// Files left beside their targets by a write that did not finish.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos || name.find(".part") != std::string::npos)
      left.push_back(name);
  }
  return left;
}

constexpr const char* kOldBytes = "the user's old file";

TEST(WriteFaults, AFailedWriteKeepsTheOldFileAndSaysSo) {
  for (const Writer& w : Writers()) {
    for (Fault fault : {Fault::DiskFull, Fault::ReadOnly, Fault::FolderInPlace}) {
      SCOPED_TRACE(std::string(w.name) + " fault " + std::to_string(static_cast<int>(fault)));
      test::TempDataFolder folder;
      test::TestDocument t;
      fs::create_directories(fs::path(folder.File(w.file)).parent_path());
      if (fault == Fault::FolderInPlace) {
        folder.Write(w.file + "/keep", "inside");
      } else if (!w.createsOnly) {
        folder.Write(w.file, kOldBytes);
      }
      {
        InjectedFault injected(fault);
        w.act(t, folder);
      }
      if (fault == Fault::FolderInPlace) {
        EXPECT_EQ(folder.Read(w.file + "/keep"), "inside");
      } else if (w.createsOnly) {
        EXPECT_FALSE(fs::exists(folder.File(w.file)));
      } else {
        EXPECT_EQ(folder.Read(w.file), kOldBytes);
      }
      EXPECT_TRUE(TemporaryFiles(folder.path()).empty());
      ASSERT_FALSE(t.ui.messages.empty());
      EXPECT_NE(t.ui.messages.back().find("not"), std::string::npos) << t.ui.messages.back();
    }
  }
}

TEST(WriteFaults, WithoutAFaultEveryWriterWritesItsFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    test::TempDataFolder folder;
    test::TestDocument t;
    fs::create_directories(fs::path(folder.File(w.file)).parent_path());
    if (!w.createsOnly) folder.Write(w.file, kOldBytes);
    w.act(t, folder);
    ASSERT_TRUE(fs::is_regular_file(folder.File(w.file)));
    EXPECT_NE(folder.Read(w.file), kOldBytes);
    for (const std::string& message : t.ui.messages)
      EXPECT_EQ(message.find("could not"), std::string::npos) << message;
  }
}

// A text so long that the file would hold more than its reader takes: saving it would cut it
// (and the fields after it) at the next load, so the old file stays and the user is told.
TEST(WriteFaults, SettingsTooLongToReadBackAreNotSaved) {
  const struct {
    const char* file;
    std::function<void(test::TestDocument&)> act;
  } cases[] = {
      {"Options450.txt",
       [](test::TestDocument& t) {
         Answer(t, [](DialogModel& m) { m.SetValue(m.Fields()[1].name, std::string(5000, 'x')); });
         EditOptions(*t.doc);
       }},
      {"Web-URL.txt",
       [](test::TestDocument& t) {
         Answer(t, [](DialogModel& m) {
           m.SetValue("history-url", "http://h/" + std::string(20000, 'x'));
         });
         EditUrls(*t.doc);
       }},
      {"saveQ.txt",
       [](test::TestDocument& t) {
         Answer(t, [](DialogModel& m) { m.SetValue("folder", "/" + std::string(2000, 'x')); });
         t.doc->saver.PrepareSave(t.doc->ui(), t.doc->dataFolder());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write(c.file, kOldBytes);
    c.act(t);
    EXPECT_EQ(folder.Read(c.file), kOldBytes);
    ASSERT_FALSE(t.ui.messages.empty());
    EXPECT_NE(t.ui.messages.back().find("too long to be read back"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarvex
