#pragma once
#include <string>

namespace tarvex {

struct LocalDateTime {
  int year = 1970;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
};

// Today's local date and time. Injected so that tests and `tarvex-cli --today` can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

// A clock that always answers the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime when) : when_(when) {}
  LocalDateTime Now() const override { return when_; }

 private:
  LocalDateTime when_;
};

// Parses "YYYY-MM-DD" into a date at noon with its weekday; false when the text is no real date.
bool ParseIsoDate(const std::string& text, LocalDateTime& out);

}  // namespace tarvex
