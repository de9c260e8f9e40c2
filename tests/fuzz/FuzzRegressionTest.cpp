// Every input kept under fuzz/ runs through its harness: the seed corpus of each harness and the
// reproducers of the faults fuzzing found (fuzz/regressions/<harness>/). A harness stops the
// process when a property breaks, so a fault that comes back fails this test (and the
// sanitizer build reports any memory error or undefined behaviour it brings back).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

fs::path FuzzFolder() {
  return fs::path(test::SourceDir()) / "fuzz";
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The files of fuzz/<kind>/<harness>/, by file name.
std::map<std::string, std::string> Inputs(const std::string& kind, const std::string& harness) {
  std::map<std::string, std::string> inputs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(FuzzFolder() / kind / harness, error))
    if (entry.is_regular_file()) inputs[entry.path().filename().string()] = ReadBytes(entry.path());
  return inputs;
}

void RunInput(const fuzz::Harness& harness, const std::string& bytes) {
  harness.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class FuzzInputs : public ::testing::TestWithParam<std::string> {};

// The stored seeds are those the harness makes today (a harness whose input layout changed has
// its corpus written again with tarvex-fuzz-seeds), and each runs without breaking a property.
TEST_P(FuzzInputs, SeedCorpusIsCurrentAndRuns) {
  const fuzz::Harness* harness = fuzz::FindHarness(GetParam());
  ASSERT_NE(harness, nullptr);
  const std::map<std::string, std::string> stored = Inputs("corpus", GetParam());
  const std::vector<fuzz::Seed> seeds = harness->seeds();
  ASSERT_FALSE(seeds.empty());
  for (const fuzz::Seed& seed : seeds) {
    const auto it = stored.find(seed.name);
    ASSERT_NE(it, stored.end()) << seed.name << " is not in fuzz/corpus/" << GetParam();
    EXPECT_EQ(it->second, seed.bytes) << seed.name;
    RunInput(*harness, seed.bytes);
  }
}

TEST_P(FuzzInputs, ReproducersOfFoundFaultsRun) {
  const fuzz::Harness* harness = fuzz::FindHarness(GetParam());
  ASSERT_NE(harness, nullptr);
  for (const auto& [name, bytes] : Inputs("regressions", GetParam())) {
    SCOPED_TRACE(name);
    RunInput(*harness, bytes);
  }
}

std::vector<std::string> HarnessNames() {
  std::vector<std::string> names;
  for (const fuzz::Harness& harness : fuzz::Harnesses()) names.push_back(harness.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Harness, FuzzInputs, ::testing::ValuesIn(HarnessNames()),
                         [](const auto& info) { return info.param; });

// A reproducer kept for a harness that no longer exists would never run again.
TEST(FuzzRegressions, EveryReproducerFolderNamesAHarness) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(FuzzFolder() / "regressions", error)) {
    if (!entry.is_directory()) continue;
    EXPECT_NE(fuzz::FindHarness(entry.path().filename().string()), nullptr)
        << entry.path().filename();
  }
}

}  // namespace
}  // namespace tarvex
