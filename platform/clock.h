// The time the program measures durations with. Everything that waits for a moment to pass
// asks the services' clock, so that a test can move time on instead of waiting for it.
#pragma once

#include <chrono>

namespace namvoro::platform {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
};

// The services' clock unless a test puts in another.
inline Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace namvoro::platform
