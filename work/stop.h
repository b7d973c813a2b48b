// The user's wish to stop the running work, and the yield at which the work sees it.
#pragma once

#include <chrono>
#include <exception>
#include <functional>

namespace namvoro {

// Raised by DoEvents() when the user asked the running work to stop at its next yield.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "work stopped"; }
};

// Yields to the event loop; throws WorkStopped when RequestStop() was called since the last
// ClearStop().
void DoEvents();
void RequestStop();
void ClearStop();
bool StopRequested();

// How long the window's thread waits for another thread at a time before it yields again.
// The event loop's turns come at most every few milliseconds, so a work that has just let a
// turn pass can run nearly that long before it waits: both together stay well inside one
// frame of the screen (16 ms), with room for the system to give the thread its core back.
inline constexpr std::chrono::milliseconds kWaitBetweenYields{4};

// Waits on the window's thread for what other threads do, and keeps the window answering
// meanwhile. `arrived(wait)` waits up to `wait` for it and tells whether it is there. It is
// asked first without waiting; while it is not there, the event loop gets its turn (so a stop
// is seen: this throws WorkStopped) and it is asked again, waiting kWaitBetweenYields.
template <typename Arrived>
void WaitYielding(Arrived&& arrived) {
  if (arrived(std::chrono::milliseconds::zero())) return;
  do {
    DoEvents();
  } while (!arrived(kWaitBetweenYields));
}

// While it lives, DoEvents() calls `watch` after each turn of the event loop, before it looks
// for a stop: the running work tells its progress there. Watches nest; the newest one counts.
class YieldWatch {
 public:
  explicit YieldWatch(std::function<void()> watch);
  ~YieldWatch();
  YieldWatch(const YieldWatch&) = delete;
  YieldWatch& operator=(const YieldWatch&) = delete;

 private:
  std::function<void()> watch_;
  const std::function<void()>* outer_;
};

}  // namespace namvoro
