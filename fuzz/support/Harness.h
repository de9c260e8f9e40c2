#pragma once
// A fuzz harness is a named function that feeds one input to a reader. Each file in
// fuzz/harnesses/ defines the harnesses of one reader family with TARVEX_FUZZ_HARNESS; the build
// makes one libFuzzer program per harness name it finds there, and the regression test runs
// every stored reproducer and seed through the harness of its folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::fuzz {

// A named input for the seed corpus.
struct Seed {
  std::string name;
  std::string bytes;
};

struct Harness {
  const char* name;
  void (*run)(const std::uint8_t* data, std::size_t size);
  // The seed inputs: valid files made from the histories the project carries, and edge cases.
  std::vector<Seed> (*seeds)();
};

// Every harness of the build, in name order.
const std::vector<Harness>& Harnesses();
// The harness of that name, or nullptr.
const Harness* FindHarness(const std::string& name);

struct HarnessRegistration {
  explicit HarnessRegistration(const Harness& harness);
};

}  // namespace tarvex::fuzz

// Defines harness `name`: the body that runs one input and the function that makes its seeds.
//   TARVEX_FUZZ_HARNESS(quote_file, QuoteFileSeeds) { ... data, size ... }
#define TARVEX_FUZZ_HARNESS(name, seedFunction)                                     \
  static void FuzzHarness_##name(const std::uint8_t* data, std::size_t size);       \
  static const ::tarvex::fuzz::HarnessRegistration kFuzzHarnessRegistration_##name{ \
      ::tarvex::fuzz::Harness{#name, &FuzzHarness_##name, &seedFunction}};          \
  static void FuzzHarness_##name(const std::uint8_t* data, std::size_t size)
