// The libFuzzer entry of one harness; the build compiles this file once per harness name.
#include <cstdio>
#include <cstdlib>

#include "support/Harness.h"

#ifndef TARVEX_FUZZ_HARNESS_NAME
#error "TARVEX_FUZZ_HARNESS_NAME names the harness this program runs"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tarvex::fuzz::Harness* harness = [] {
    const tarvex::fuzz::Harness* found = tarvex::fuzz::FindHarness(TARVEX_FUZZ_HARNESS_NAME);
    if (!found) {
      std::fprintf(stderr, "no harness named %s\n", TARVEX_FUZZ_HARNESS_NAME);
      std::abort();
    }
    return found;
  }();
  harness->run(data, size);
  return 0;
}
