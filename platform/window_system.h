// The window system the program asks Qt for.
#pragma once

#include <string_view>

namespace namvoro::platform {

// The Qt platform to ask for, or "" to leave the choice to Qt. Where an X server is there
// (DISPLAY is set), also beside a Wayland session, the program runs as an X client: a
// Wayland client can neither place its window nor keep it above others. Wayland stays the
// fallback for a DISPLAY that answers no more. A platform the user chose, with the -platform
// argument (`chosen`) or through QT_QPA_PLATFORM, wins. Null variables are unset.
std::string_view PreferredWindowSystem(std::string_view chosen, const char* qt_qpa_platform,
                                       const char* display);

}  // namespace namvoro::platform
