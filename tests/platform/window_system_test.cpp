/*
 * Checks that PreferredWindowSystem gives "xcb;wayland" only when no -platform was chosen,
 * QT_QPA_PLATFORM is unset or empty, and DISPLAY is set and not empty. In every other case it
 * gives an empty string. A null pointer stands for an unset variable.
 */
#include "platform/window_system.h"

#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

TEST(PreferredWindowSystem, XWhereThereIsADisplayUnlessTheUserChose) {
  const struct {
    const char* chosen;  // with -platform
    const char* qt_qpa_platform;
    const char* display;
    std::string_view expected;
  } cases[] = {
      {"", nullptr, ":0", "xcb;wayland"},  // X beside Wayland, or X alone
      {"", nullptr, nullptr, ""},          // Wayland alone
      {"", nullptr, "", ""},
      {"", "wayland", ":0", ""},  // the user's choice
      {"", "", ":0", "xcb;wayland"},
      {"wayland", nullptr, ":0", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreferredWindowSystem(c.chosen, c.qt_qpa_platform, c.display), c.expected)
        << "-platform " << c.chosen
        << " QT_QPA_PLATFORM=" << (c.qt_qpa_platform ? c.qt_qpa_platform : "(unset)")
        << " DISPLAY=" << (c.display ? c.display : "(unset)");
  }
}

}  // namespace
}  // namespace namvoro::platform
