#pragma once
#include <string>
#include <vector>

namespace tarvex::test {

struct CliResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the real tarvex-cli with the given arguments (no shell involved) and collects its exit
// code and both output streams.
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace tarvex::test
