// The window system the program asks Qt for.
#pragma once

#include <string_view>
#include <vector>

namespace namvoro::platform {

// The Qt platform to ask for, or "" to leave the choice to Qt. Where an X server is there
// (DISPLAY is set), also beside a Wayland session, the program runs as an X client: a
// Wayland client can neither place its window nor keep it above others. Wayland stays the
// fallback for a DISPLAY that answers no more. A platform the user chose, through
// QT_QPA_PLATFORM or the -platform argument, wins. `args` are the program's arguments
// without the program name; null variables are unset.
std::string_view PreferredWindowSystem(const std::vector<std::string_view>& args,
                                       const char* qt_qpa_platform, const char* display);

}  // namespace namvoro::platform
