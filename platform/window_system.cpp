#include "platform/window_system.h"

namespace namvoro::platform {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string_view PreferredWindowSystem(const std::vector<std::string_view>& args,
                                       const char* qt_qpa_platform, const char* display) {
  if (IsSet(qt_qpa_platform) || !IsSet(display)) return {};
  for (std::string_view arg : args) {
    // Qt takes its options with one dash or two.
    if (arg == "-platform" || arg == "--platform") return {};
  }
  return "xcb;wayland";
}

}  // namespace namvoro::platform
