/*
 * Polls done every 20 milliseconds until it holds or a steady-clock deadline passes.
 */
#include "tests/support/wait.h"

#include <chrono>
#include <thread>

namespace namvoro::testing {

bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    // Checked only after done fails, so success at any poll wins.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace namvoro::testing
