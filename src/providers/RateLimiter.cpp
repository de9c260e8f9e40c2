#include "providers/RateLimiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tarvex {

namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;

}  // namespace

double SystemLimiterClock::Now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void SystemLimiterClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double RateLimiter::WaitFor(const std::vector<double>& times, double now, double window, int limit,
                            int cost) {
  if (limit <= 0) return 0;
  cost = std::min(cost, limit);
  // The requests still inside the window, oldest first.
  const auto first = std::upper_bound(times.begin(), times.end(), now - window);
  const auto inside = static_cast<int>(times.end() - first);
  const int over = inside + cost - limit;
  if (over <= 0) return 0;
  // The over-th oldest request of the window has to leave it.
  return *(first + (over - 1)) + window - now;
}

RateLimiter::Result RateLimiter::Acquire(const std::string& provider, const RequestLimits& limits,
                                         int cost, const std::function<bool()>& cancelled,
                                         double* nextTry) {
  cost = std::max(cost, 1);
  for (;;) {
    if (cancelled && cancelled()) return Result::kCancelled;
    double wait = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      History& history = histories_[provider];
      const double now = clock_.Now();
      // What left the longest window is forgotten.
      history.times.erase(history.times.begin(),
                          std::upper_bound(history.times.begin(), history.times.end(), now - kDay));
      const double dayWait = WaitFor(history.times, now, kDay, limits.perDay, cost);
      if (dayWait > 0 || history.blockedUntil > now) {
        if (nextTry) *nextTry = std::max(now + dayWait, history.blockedUntil);
        return Result::kDayUsedUp;
      }
      wait = std::max(WaitFor(history.times, now, kMinute, limits.perMinute, cost),
                      WaitFor(history.times, now, kHour, limits.perHour, cost));
      if (wait <= 0) {
        const int counted = std::min({cost, limits.perMinute > 0 ? limits.perMinute : cost,
                                      limits.perHour > 0 ? limits.perHour : cost,
                                      limits.perDay > 0 ? limits.perDay : cost});
        // Sorted even when the system clock steps back.
        history.times.insert(std::upper_bound(history.times.begin(), history.times.end(), now),
                             static_cast<std::size_t>(counted), now);
        return Result::kAdmitted;
      }
    }
    if (!Wait(wait, cancelled)) return Result::kCancelled;
  }
}

void RateLimiter::BlockUntil(const std::string& provider, double until) {
  std::lock_guard<std::mutex> lock(mutex_);
  History& history = histories_[provider];
  history.blockedUntil = std::max(history.blockedUntil, until);
}

bool RateLimiter::Wait(double seconds, const std::function<bool()>& cancelled) {
  const double until = clock_.Now() + seconds;
  for (;;) {
    if (cancelled && cancelled()) return false;
    const double left = until - clock_.Now();
    if (left <= 0) return true;
    clock_.Sleep(std::min(left, kCancelStep));
  }
}

}  // namespace tarvex
