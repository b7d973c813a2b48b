// Starting threads. Every thread of the program's own starts through the starter of the
// services (platform.h), so that a test can put in one that the system refuses, as a limit on
// threads, processes or address space makes it do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>

namespace namvoro::platform {

class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  // Runs `body` on a new thread, which the caller joins or detaches. Throws std::system_error
  // when the system gives no thread, std::bad_alloc when there is no memory for one. An
  // exception that leaves `body` ends the process, so a body catches everything.
  virtual std::thread Start(std::function<void()> body) = 0;
};

// The number of cores the program's work may spread over; at least one where the system does
// not tell.
inline std::size_t CoreCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Starts the system's threads.
class SystemThreads final : public ThreadStarter {
 public:
  std::thread Start(std::function<void()> body) override { return std::thread(std::move(body)); }
};

// The services' starter unless a test puts in another.
inline ThreadStarter& SystemThreadStarter() {
  static SystemThreads threads;
  return threads;
}

}  // namespace namvoro::platform
