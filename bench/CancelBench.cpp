// How soon Cancel ends a transfer that waits for a host which took the connection and never
// answers: the time from the cancel (set by another thread, as the user-interface thread sets
// it) to the return of the request. Target: well under half a second, the longest a user should
// wait after pressing Cancel; the client looks every 50 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/CurlHttpClient.h"
#include "support/SilentListener.h"

namespace {

using namespace tarvex;
using Clock = std::chrono::steady_clock;

void BM_CancelTransferToSilentHost(benchmark::State& state) {
  test::SilentLoopbackListener silent;
  CurlHttpClient client;
  std::atomic<bool> cancel{false};
  client.SetCancelCheck([&cancel] { return cancel.load(); });
  for (auto _ : state) {
    cancel = false;
    Clock::time_point cancelledAt;
    // The cancel comes while the request waits for its answer.
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      cancelledAt = Clock::now();
      cancel = true;
    });
    benchmark::DoNotOptimize(client.Get(HttpRequest{silent.host(), "/table.csv", "", 1000}));
    const Clock::time_point returned = Clock::now();
    user.join();
    state.SetIterationTime(std::chrono::duration<double>(returned - cancelledAt).count());
  }
}
BENCHMARK(BM_CancelTransferToSilentHost)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
