#pragma once
// Requests wait their turn under each provider's limits per minute, per hour and per day. The
// clock is injected: tests use one that moves on when asked to sleep, so they never wait.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "providers/ProviderTable.h"

namespace tarvex {

class LimiterClock {
 public:
  virtual ~LimiterClock() = default;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual double Now() const = 0;
  virtual void Sleep(double seconds) = 0;
};

class SystemLimiterClock final : public LimiterClock {
 public:
  double Now() const override;
  void Sleep(double seconds) override;
};

class RateLimiter {
 public:
  explicit RateLimiter(LimiterClock& clock) : clock_(clock) {}

  enum class Result {
    kAdmitted,
    kDayUsedUp,  // the requests of the day are used up; nextTry says from when they fit
    kCancelled,
  };

  // Waits until `cost` more requests of the provider fit its per-minute and per-hour limits and
  // counts them. The day is not waited for: when its requests are used up (or the provider said
  // so, see BlockUntil), nothing is counted and `nextTry` (seconds since 1970) says when they
  // fit again. A cost above a limit counts as the limit. Any number of threads may ask at once.
  Result Acquire(const std::string& provider, const RequestLimits& limits, int cost,
                 const std::function<bool()>& cancelled, double* nextTry);

  // Keeps the provider's day used up until `until` (when the provider itself said it is).
  void BlockUntil(const std::string& provider, double until);

  // Waits `seconds`, looking at `cancelled` at least every kCancelStep; false when cancelled.
  bool Wait(double seconds, const std::function<bool()>& cancelled);
  static constexpr double kCancelStep = 0.1;

  LimiterClock& clock() { return clock_; }

 private:
  struct History {
    std::vector<double> times;  // one entry per counted request, oldest first
    double blockedUntil = 0;
  };
  // Seconds until `cost` more fit the window, 0 when they fit now.
  static double WaitFor(const std::vector<double>& times, double now, double window, int limit,
                        int cost);

  LimiterClock& clock_;
  std::mutex mutex_;
  std::map<std::string, History> histories_;
};

}  // namespace tarvex
