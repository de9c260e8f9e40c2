// The settings-file reader and every reader built on it: the input is one file, the first byte
// chooses which. What a dialog writes back after OK must read back as it was shown.
#include <array>
#include <span>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "document/DocumentSettings.h"
#include "optimize/BackTest.h"
#include "quotes/CQuoteSaver.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/CUrlSettings.h"
#include "settings/FilePaths.h"
#include "settings/ParameterSet.h"
#include "settings/QuoteHosts.h"
#include "settings/SettingsFile.h"
#include "support/FuzzSupport.h"
#include "support/Harness.h"

namespace tarvex::fuzz {
namespace {

// A successful load of slot "1" must leave that slot as the document's end-of-day path variant.
void LoadFilePathSlot(CZorvanDoc& doc) {
  std::string prefix, suffix;
  if (LoadFilePath(doc, "1", prefix, suffix)) FUZZ_CHECK(doc.m_eodPathVariant == "1");
}

// Only the reading runs here; its result and the prefix and suffix go unchecked.
void LoadIntradayPath(CZorvanDoc& doc) {
  std::string prefix, suffix;
  LoadFilePath(doc, "Intra", prefix, suffix);
}

// The indicator selection as the dialog shows it.
std::vector<std::string> ShownSelection(CZorvanDoc& doc) {
  // Each field value of the dialog is captured as it is shown, and the dialog is answered OK. The
  // list is cleared on every showing, so only the last dialog's fields are returned.
  std::vector<std::string> shown;
  World::Get().ui.onDialog = [&shown](DialogModel& model) {
    shown.clear();
    for (const DialogField& field : model.Fields()) shown.push_back(field.value);
  };
  World::Get().ui.dialogAnswer = true;
  SelectOptimisedIndicators(doc);
  // The hook captures a local by reference, so it must be removed before that local goes out of
  // scope.
  World::Get().ui.onDialog = nullptr;
  return shown;
}

void SelectionReadsBack(CZorvanDoc& doc) {
  // The first showing is answered OK, so whatever it writes back must show the same fields the
  // second time.
  const std::vector<std::string> first = ShownSelection(doc);
  FUZZ_CHECK(ShownSelection(doc) == first);
}

void LoadBackTest(CZorvanDoc& doc) {
  LoadBackTestSettings(doc, doc.backTest);
}

void SaveSettingsReadBack(CZorvanDoc& doc) {
  CQuoteSaver saver;
  saver.LoadSaveSettings(doc.dataFolder());
  // When the write fails there is nothing to read back, so no property is checked.
  if (!saver.WriteSaveSettings(doc.dataFolder())) return;
  CQuoteSaver again;
  again.LoadSaveSettings(doc.dataFolder());
  FUZZ_CHECK(again.m_layout == saver.m_layout && again.m_headerLine == saver.m_headerLine);
  FUZZ_CHECK(again.m_dateFormat == saver.m_dateFormat && again.m_folder == saver.m_folder);
  FUZZ_CHECK(again.m_extension == saver.m_extension);
}

void UrlsReadBack(CZorvanDoc& doc) {
  LoadUrls(doc);
  const CUrlSettings::Fields fields = doc.urlSettings.AllFields();
  // The in-memory fields must survive an encode and parse round trip. After an unchanged OK,
  // reloading the file must give the fields first loaded.
  FUZZ_CHECK(CUrlSettings::ParseUrlFile(CUrlSettings::EncodeUrlFile(fields)) == fields);
  World::Get().ui.dialogAnswer = true;
  if (!EditUrls(doc)) return;
  LoadUrls(doc);
  FUZZ_CHECK(doc.urlSettings.AllFields() == fields);
}

void HostsReadBack(CZorvanDoc& doc) {
  const QuoteHostSettings hosts = LoadQuoteHosts(doc.dataFolder());
  if (!SaveQuoteHosts(doc.dataFolder(), hosts)) return;
  const QuoteHostSettings again = LoadQuoteHosts(doc.dataFolder());
  FUZZ_CHECK(again.hosts == hosts.hosts && again.chartDataUser == hosts.chartDataUser &&
             again.chartDataPassword == hosts.chartDataPassword);
}

void OptionsReadBack(CZorvanDoc& doc) {
  World::Get().ui.dialogAnswer = true;
  if (!EditOptions(doc)) return;
  // The texts the dialog ended with are kept before reloading, because LoadOptions overwrites
  // doc.options.
  const COptionsDlg shown = doc.options;
  LoadOptions(doc);
  FUZZ_CHECK(doc.options.texts == shown.texts);
}

void WeightsReadBack(CZorvanDoc& doc) {
  LoadBbiWeights(doc);
  World::Get().ui.dialogAnswer = true;
  if (!EditBbiWeights(doc)) return;
  const auto shown = doc.quotes.bbiWeights;
  LoadBbiWeights(doc);
  // Only the first kBbiWeightCount weights are compared.
  for (int i = 0; i < kBbiWeightCount; ++i) FUZZ_CHECK(doc.quotes.bbiWeights[i] == shown[i]);
}

// Pairs a file name, written with a leading backslash, with the function run on it.
struct SettingsKind {
  const char* file;
  void (*read)(CZorvanDoc&);
};

// The first input byte picks an index here, and the seeds name kinds by that index, from 0
// (parameter set) to 11 (quote hosts). Reordering entries makes every seed test a different
// reader.
constexpr SettingsKind kKinds[] = {
    {"\\param4321.txt", &LoadParameterSet}, {"\\param450.txt", &LoadExtraParameters},
    {"\\Options450.txt", &OptionsReadBack}, {"\\bbiweight.txt", &WeightsReadBack},
    {"\\FilePath1.txt", &LoadFilePathSlot}, {"\\FilePathIntra.txt", &LoadIntradayPath},
    {"\\AIObool.txt", &SelectionReadsBack}, {"\\MAIO.txt", &LoadMultiAioCounts},
    {"\\BTsettings.txt", &LoadBackTest},    {"\\saveQ.txt", &SaveSettingsReadBack},
    {"\\Web-URL.txt", &UrlsReadBack},       {"\\QuoteHosts.txt", &HostsReadBack},
};
constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// The settings record of any text reads back field for field once written.
void RecordReadsBack(const std::string& text) {
  // Text that does not parse as a record is skipped. Text that does must re-encode to a record
  // that parses to the same fields.
  std::vector<std::string> fields(kMaxParams);
  if (!ParseSettingsFields(text, fields.size(), 0, fields)) return;
  std::vector<std::string> again(kMaxParams);
  FUZZ_CHECK(ParseSettingsFields(EncodeSettingsRecord(fields), again.size(), 0, again));
  FUZZ_CHECK(again == fields);
}

// Loads the kind's file as an analysis run (or its dialog) does.
CZorvanDoc& Load(std::size_t kind, const std::string& bytes) {
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  // The leading backslash is dropped, so "\\bbiweight.txt" is written as "bbiweight.txt" in the
  // data folder.
  world.WriteFile(std::string(kKinds[kind].file).substr(1), bytes);
  kKinds[kind].read(doc);
  return doc;
}

std::string Record(std::span<const std::string> fields) {
  return EncodeSettingsRecord(fields);
}

std::vector<Seed> SettingsSeeds() {
  World& world = World::Get();
  // Loaded with no files present, the document holds built-in values, so the records below start
  // from the defaults.
  CZorvanDoc& doc = world.FreshDocument();
  LoadParameterSet(doc);
  LoadExtraParameters(doc);
  LoadOptions(doc);
  const auto& q = doc.quotes;
  std::vector<Seed> seeds;
  auto add = [&seeds](const char* name, std::size_t kind, const std::string& bytes) {
    seeds.push_back({name, SeedInput(kind, {bytes})});
  };
  add("parameter-set", 0, Record(std::span(q.textParams1).first(kParameterSetFields)));
  add("parameter-set-by-hand", 0, "qBn46PuV,5,5,1,0,,,,,,,,,,,,,,,,,,,,,,80,20,");
  // The extra-parameter fields start at element 1 of textParams2; element 0 is left out.
  add("extra-parameters", 1, Record(std::span(q.textParams2).subspan(1, kExtraParameterFields)));
  // Holds blanks around numbers, a non-number and 1e999, which lies beyond double range.
  add("extra-parameters-blanks", 1, "\x10qBn46PuV, 1,  2,abc,1e999,");
  add("options", 2, Record(std::span(doc.options.texts)));
  add("options-one-field", 2, "qBn46PuV,Parameter Set 3,");
  add("bbi-weights", 3, Record(std::vector<std::string>(16, "  1")));
  add("file-path", 4, Record(std::vector<std::string>{"/home/user/eod/as", "v.txt"}));
  add("file-path-prefix-only", 5, "qBn46PuV,/intra/,");
  add("optimisation-selection", 6, Record(std::vector<std::string>{"0", "0"}));
  add("multi-aio", 7,
      Record(std::vector<std::string>{"  0", "  0", "  0", "  0", "  0", "  0", "  0", " 50"}));
  add("back-test", 8, Record(std::vector<std::string>{" 20", "  1", "  0", "  5", "  0"}));
  add("save-settings", 9,
      "qBn46PuV,1qBn46PuV,1qBn46PuV,YYYY-M-D(2004-6-8)qBn46PuV,/tmp/q/qBn46PuV,csvqBn46PuV,");
  add("download-urls", 10,
      "dUz4,http://127.0.0.1:8765/d/quotes.csv?s=dUz4,&f=sl1d1t1c1ohgvdUz4,http://a/b/"
      "dUz4,.csvdUz4,dUz4,");
  add("quote-hosts", 11,
      Record(std::vector<std::string>{"127.0.0.1:8765", "quotes.example:80", "[::1]:1", "a/b", "",
                                      "h", "h", "h", "user", "pass word"}));
  // Length prefixes of three and seven bytes, and a marker after other bytes.
  std::vector<std::string> wide(60, std::string(10, '7'));
  add("long-prefix", 0, Record(wide));
  // Forty fields of 2000 bytes each make about 80,000 bytes of field text for the quote-hosts
  // reader.
  add("huge-record", 11, Record(std::vector<std::string>(40, std::string(2000, 'h'))));
  // The explicit length 7 keeps the embedded zero byte: 0xff, 0x00, 0x01 and "junk". Without it
  // the string would end at the zero.
  add("marker-after-bytes", 3, std::string("\xff\x00\x01junk", 7) + "qBn46PuV,  2,");
  return seeds;
}

TARVEX_FUZZ_HARNESS(settings, SettingsSeeds) {
  FuzzInput input(data, size);
  // A first byte of 13 with 12 kinds picks kind 1; empty input picks kind 0.
  const std::size_t kind = input.Choose(kKindCount);
  const std::string bytes = input.Rest();
  // The record round trip is checked on every input, whatever kind is chosen, before the chosen
  // reader runs.
  RecordReadsBack(bytes);
  Load(kind, bytes);
}

// The settings loaded from the file steer a whole analysis of a carried history: every
// parameter value, however odd, reaches the indicators, the chart page and the reports.
std::vector<Seed> SettingsAnalysisSeeds() {
  std::vector<Seed> seeds = SettingsSeeds();
  // Only the 80,000-byte record is dropped; every other settings seed also starts the analysis
  // corpus.
  std::erase_if(seeds, [](const Seed& seed) { return seed.name == "huge-record"; });
  return seeds;
}

TARVEX_FUZZ_HARNESS(settings_analysis, SettingsAnalysisSeeds) {
  FuzzInput input(data, size);
  const std::size_t kind = input.Choose(kKindCount);
  World& world = World::Get();
  CZorvanDoc& doc = world.FreshDocument();
  // Here the settings file is not read by its own reader; the analysis run of the carried history
  // meets it among the files it reads.
  world.WriteFile(std::string(kKinds[kind].file).substr(1), input.Rest());
  RunAnalysisOfCarriedHistory(doc, "600519.SS");
}

}  // namespace
}  // namespace tarvex::fuzz
