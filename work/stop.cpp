/*
 * One process-wide stop flag and watch pointer; DoEvents processes pending events, runs the
 * innermost watch, then throws WorkStopped while the flag is set.
 */
#include "work/stop.h"

#include <utility>

#include "platform/platform.h"

namespace namvoro {
namespace {
bool g_stop = false;
const std::function<void()>* g_watch = nullptr;
}  // namespace

void DoEvents() {
  platform::Current().events->ProcessPendingEvents();
  if (g_watch != nullptr) (*g_watch)();
  // The flag stays set after throwing, so every later call throws until ClearStop.
  if (g_stop) throw WorkStopped();
}

void RequestStop() {
  g_stop = true;
}

void ClearStop() {
  g_stop = false;
}

bool StopRequested() {
  return g_stop;
}

YieldWatch::YieldWatch(std::function<void()> watch) : watch_(std::move(watch)), outer_(g_watch) {
  g_watch = &watch_;
}

YieldWatch::~YieldWatch() {
  g_watch = outer_;
}

}  // namespace namvoro
