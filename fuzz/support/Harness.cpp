#include "support/Harness.h"

#include <algorithm>

namespace tarvex::fuzz {

namespace {

std::vector<Harness>& Registry() {
  static std::vector<Harness> harnesses;
  return harnesses;
}

}  // namespace

HarnessRegistration::HarnessRegistration(const Harness& harness) {
  std::vector<Harness>& all = Registry();
  all.push_back(harness);
  std::sort(all.begin(), all.end(),
            [](const Harness& a, const Harness& b) { return std::string(a.name) < b.name; });
}

const std::vector<Harness>& Harnesses() {
  return Registry();
}

const Harness* FindHarness(const std::string& name) {
  for (const Harness& harness : Registry())
    if (name == harness.name) return &harness;
  return nullptr;
}

}  // namespace tarvex::fuzz
