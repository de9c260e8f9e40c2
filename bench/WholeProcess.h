#pragma once
// Runs a program as a user runs it and measures the whole process: wall time, processor time
// and peak resident memory.
#include <string>
#include <vector>

namespace tarvex::bench {

struct ProcessRun {
  bool exitedZero = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system time of the process and its threads
  long peakKb = 0;        // its own peak resident memory
};

// Starts `args[0]` with the arguments that follow, waits for it and measures it. The peak is
// sampled from the process itself while it runs: a spawned process inherits its spawner's peak
// in the usage figures the wait returns. `started` is false when it could not be started.
ProcessRun RunWholeProcess(std::vector<std::string> args, bool& started);

}  // namespace tarvex::bench
