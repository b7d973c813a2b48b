/*
 * Start pins one sleeping thread to each core the process may use, and each thread adds its late
 * wakes to its own list in late_ under mutex_; Stop sets stop_, joins the threads and intersects
 * the lists into spans where every core was late. Within sums how much of one span those pauses
 * cover.
 */
#include "bench/machine_pauses.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace {
constexpr auto kSleep = std::chrono::milliseconds(1);
// A wake this much later than asked for counts as a pause of that core.
constexpr auto kLate = std::chrono::milliseconds(3);
}  // namespace

bool MachinePauses::Start() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return false;
  std::vector<int> ids;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &cores)) ids.push_back(core);
  }
  // One list per core, indexed by k and sized before any thread starts, so no thread's push
  // resizes the outer vector.
  late_.assign(ids.size(), {});
  // Locals captured by reference: the wait below keeps them alive until each thread has set
  // allowed and counted itself.
  std::atomic<std::size_t> started{0};
  std::atomic<bool> allowed{true};
  for (std::size_t k = 0; k < ids.size(); ++k) {
    threads_.emplace_back([this, k, core = ids[k], &started, &allowed] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(core, &one);
      const sched_param priority{.sched_priority = 50};
      if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0 ||
          pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) != 0) {
        allowed = false;
      }
      ++started;
      for (auto before = Clock::now(); !stop_;) {
        std::this_thread::sleep_for(kSleep);
        const auto after = Clock::now();
        // A 1 ms sleep that ends 5 ms after before exceeds 4 ms and is recorded from when it was
        // due, before + 1 ms.
        if (after - before > kSleep + kLate) {
          const std::lock_guard lock(mutex_);
          late_[k].push_back({before + kSleep, after});
        }
        before = after;
      }
    });
  }
  while (started < ids.size()) std::this_thread::yield();
  if (!allowed) {
    Stop();
    return false;
  }
  return true;
}

std::vector<MachinePauses::Span> MachinePauses::Stop() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  // Where every core was late at once.
  std::vector<Span> common;
  for (std::size_t k = 0; k < late_.size(); ++k) {
    if (k == 0) {
      common = late_[0];
      continue;
    }
    std::vector<Span> both;
    for (const Span& a : common) {
      for (const Span& b : late_[k]) {
        // Core 0 late from 10 to 20 ms and core 1 late from 15 to 25 ms give 15 to 20 ms; spans
        // that only touch are dropped.
        const Span overlap{std::max(a.begin, b.begin), std::min(a.end, b.end)};
        if (overlap.begin < overlap.end) both.push_back(overlap);
      }
    }
    common = std::move(both);
  }
  late_.clear();
  return common;
}

MachinePauses::Clock::duration Within(const MachinePauses::Span& span,
                                      const std::vector<MachinePauses::Span>& pauses) {
  MachinePauses::Clock::duration total{};
  for (const MachinePauses::Span& pause : pauses) {
    const auto begin = std::max(pause.begin, span.begin);
    const auto end = std::min(pause.end, span.end);
    if (begin < end) total += end - begin;
  }
  return total;
}
