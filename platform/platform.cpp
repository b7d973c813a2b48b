/*
 * Holds the process-wide services: Install asserts that every pointer is set (in debug builds
 * only) and copies the set, and Current returns a reference to it, which a later Install
 * overwrites.
 */
#include "platform/platform.h"

#include <cassert>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace namvoro::platform {
namespace {
Services g_services;
}  // namespace

void Install(const Services& services) {
  assert(services.files && services.clipboard && services.messages && services.sound &&
         services.events && services.settings && services.windowing && services.shell &&
         services.system && services.threads && services.clock && services.places);
  g_services = services;
}

const Services& Current() {
  return g_services;
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  // Without glibc this does nothing.
  malloc_trim(0);
#endif
}

}  // namespace namvoro::platform
