#include "platform/platform.h"

#include <cassert>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace namvoro::platform {
namespace {
Services g_services;
bool g_stop = false;
}  // namespace

void Install(const Services& services) {
  assert(services.files && services.clipboard && services.messages && services.events &&
         services.settings && services.system);
  g_services = services;
}

const Services& Current() {
  return g_services;
}

void DoEvents() {
  g_services.events->ProcessPendingEvents();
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

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace namvoro::platform
