// tarvex-fuzz-seeds DIR: writes the seeds of every harness as DIR/<harness>/<seed>, the seed
// corpus that fuzz/corpus/ holds.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/Harness.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvex-fuzz-seeds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (const tarvex::fuzz::Harness& harness : tarvex::fuzz::Harnesses()) {
    const fs::path folder = fs::path(argv[1]) / harness.name;
    fs::create_directories(folder);
    for (const tarvex::fuzz::Seed& seed : harness.seeds()) {
      std::ofstream out(folder / seed.name, std::ios::binary);
      out << seed.bytes;
      if (!out) {
        std::fprintf(stderr, "tarvex-fuzz-seeds: cannot write %s\n", (folder / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
