/*
 * Runs a program as a child process with standard input read from /dev/null and standard output
 * and error written to files in a fresh temporary folder. It waits for the child, reads both files
 * back into a CliResult and removes the folder; RunCli does the same for the path fixed at build
 * time.
 */
#include "support/CliRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvex::test {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  std::string scratch = (fs::temp_directory_path() / "tarvex-run-XXXXXX").string();
  CliResult result;
  // mkdtemp fills in the XXXXXX in place, hence the write through data(); on failure the result
  // keeps exit code -1 and empty streams.
  if (!mkdtemp(scratch.data())) return result;
  const std::string outPath = scratch + "/out", errPath = scratch + "/err";

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // Only the child reaches here: 126 means its output files could not be opened, and 127 means
    // execv returned, so the program did not start.
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal leaves the exit code at -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}

CliResult RunCli(const std::vector<std::string>& args) {
  return RunProgram(TARVEX_CLI_PATH, args);
}

}  // namespace tarvex::test
