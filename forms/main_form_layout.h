// Where the main window's controls lie, in twips: read by the window and by the tests that
// click on it as a user does.
#pragma once

#include <cstdint>

namespace namvoro::main_form_layout {

struct Rect {
  double left, top, width, height;
};

inline constexpr double kClientWidth = 915;
inline constexpr double kClientHeight = 2670;
inline constexpr Rect kDropFrame{60, 60, 795, 1035};
inline constexpr Rect kImage1{180, 360, 480, 480};  // inside the frame

struct ButtonSpec {
  std::int16_t index;
  const char* caption;
  Rect place;
};

inline constexpr ButtonSpec kButtons[] = {
    {0, "&Optionen", {60, 1200, 795, 315}},
    {1, "&Hilfe", {60, 1560, 795, 315}},
    {2, "&Info", {60, 1920, 795, 315}},
    {4, "&Ende", {60, 2280, 795, 315}},
};

}  // namespace namvoro::main_form_layout
