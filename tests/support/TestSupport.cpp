#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"
#include "settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace tarvex::test {

namespace {

// The folders alive, newest last.
std::vector<const TempDataFolder*>& LiveFolders() {
  static std::vector<const TempDataFolder*> folders;
  return folders;
}

// The current folder's path; without one a new folder, kept alive in `own`.
std::string FolderForDocument(std::unique_ptr<TempDataFolder>& own) {
  if (const TempDataFolder* current = TempDataFolder::Current()) return current->path();
  own = std::make_unique<TempDataFolder>();
  return own->path();
}

}  // namespace

TempDataFolder::TempDataFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarvex-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
  LiveFolders().push_back(this);
}

TempDataFolder::~TempDataFolder() {
  auto& live = LiveFolders();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

const TempDataFolder* TempDataFolder::Current() {
  return LiveFolders().empty() ? nullptr : LiveFolders().back();
}

std::string TempDataFolder::File(const std::string& relative) const {
  return (fs::path(path_) / relative).string();
}

void TempDataFolder::Write(const std::string& relative, const std::string& bytes) const {
  const fs::path target = fs::path(path_) / relative;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out << bytes;
}

std::string TempDataFolder::Read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RecordingUserInterface::RunDialog(DialogModel& model) {
  dialogTitles.push_back(model.Title());
  if (onDialog) onDialog(model);
  if (!dialogAnswer) return false;
  const std::string problem = model.Validate();
  if (!problem.empty()) {
    validationMessages.push_back(problem);
    return false;
  }
  return true;
}

TestDocument::TestDocument(LocalDateTime today)
    : clock(today), dataFolder(FolderForDocument(ownFolder)) {
  doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, dataFolder});
}

void SetDefaultParameters(AnalysisPane& q) {
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    SetParamValue(q, p, ParseReal(FieldOf(p).defaultText));
  }
  ParamText(q, Param::MaKind) = "0";
}

std::vector<Param> IntegerParams() {
  std::vector<Param> params;
  for (int f = 0; f < kParameterSetFields; ++f)
    if (kParamFields[static_cast<std::size_t>(f)].storage == ParamStorage::Integer)
      params.push_back(static_cast<Param>(f));
  return params;
}

std::string SourceDir() {
  return TARVEX_SOURCE_DIR;
}

std::string QuotesDir() {
  return (fs::path(SourceDir()) / "tests" / "data" / "quotes").string();
}

std::vector<std::string> QuoteFiles() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(QuotesDir(), error))
    if (entry.path().extension() == ".csv") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarvex::test
