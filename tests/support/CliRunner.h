#pragma once
#include <string>
#include <vector>

namespace tarvex::test {

struct CliResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program with the given arguments (no shell involved) and collects its exit code and
// both output streams.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args);
// The same for the real tarvex-cli.
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace tarvex::test
