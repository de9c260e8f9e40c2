#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace tarvex::test {

TempDataFolder::TempDataFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarvex-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
  DataFolder::Set(path_);
}

TempDataFolder::~TempDataFolder() {
  DataFolder::Reset();
  std::error_code ignored;
  fs::remove_all(path_, ignored);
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

TestDocument::TestDocument(LocalDateTime today) : clock(today) {
  doc = std::make_unique<CZorvanDoc>(DocumentServices{ui, clock, http});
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
