#include "WholeProcess.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace tarvex::bench {

namespace {

long PeakKbOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ProcessRun RunWholeProcess(std::vector<std::string> args, bool& started) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  started = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  if (!started) return run;
  int status = 0;
  rusage usage{};
  // Sampled every 20 ms: a short peak between two samples is missed, a long run's is not.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    run.peakKb = std::max(run.peakKb, PeakKbOf(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return run;
}

}  // namespace tarvex::bench
