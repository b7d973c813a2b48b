#include "work/stop.h"

#include "platform/platform.h"

namespace namvoro {
namespace {
bool g_stop = false;
}  // namespace

void DoEvents() {
  platform::Current().events->ProcessPendingEvents();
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

}  // namespace namvoro
