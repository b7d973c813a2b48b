/*
 * Picks the Qt platform to request from the user's choice and two environment values, treating a
 * null or empty variable as unset.
 */
#include "platform/window_system.h"

namespace namvoro::platform {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string_view PreferredWindowSystem(std::string_view chosen, const char* qt_qpa_platform,
                                       const char* display) {
  if (!chosen.empty() || IsSet(qt_qpa_platform) || !IsSet(display)) return {};
  return "xcb;wayland";
}

}  // namespace namvoro::platform
