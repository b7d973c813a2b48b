// The pauses of the whole machine, as a virtual machine's host makes them when it gives the
// machine's cores to others for a while; a measure of how long the window waits must not
// count them against the program. One thread on each core sleeps a millisecond at a time at
// real-time priority, so that no thread of the program can hold it up: a pause is a time in
// which every one of them woke late.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class MachinePauses {
 public:
  using Clock = std::chrono::steady_clock;
  struct Span {
    Clock::time_point begin;
    Clock::time_point end;
  };

  // Starts watching; false when real-time priority is not allowed (only root has it), and
  // then nothing is watched.
  bool Start();
  // Stops watching and returns the pauses of the whole machine seen.
  std::vector<Span> Stop();

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::vector<std::vector<Span>> late_;  // for each core: the wakes that came late
};

// How much of `span` falls within `pauses`.
MachinePauses::Clock::duration Within(const MachinePauses::Span& span,
                                      const std::vector<MachinePauses::Span>& pauses);
