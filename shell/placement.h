// Placing windows on the screen and in the stacking order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace namvoro {

// Whether the user was told in this run that the window system keeps no window on top.
extern bool ToldNoTopmost;
// Moves the window just as far as it takes to lie whole in the work area of the screen that
// shows `screen_of`. A window larger than the area keeps its top-left corner inside it, so
// that its caption can be reached.
void KeepOnScreen(platform::Window& window, platform::HWND screen_of);
// A stored coordinate as a 32-bit integer (rounded half to even), or nothing when the text
// is not a number in the user's notation or lies outside the 32-bit range.
std::optional<std::int32_t> ParseStoredCoordinate(const std::string& text);

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG {

// Puts the window into the topmost band (flag non-zero) or back into normal stacking,
// without moving or resizing it. Where the window system keeps no window on top, the first
// call with the flag on says so, once in a run.
void SetTopmost(platform::Window& window, std::int16_t flag);
// Centres the window on the primary screen: each coordinate is (screen - window) rounded
// half to even, then halved toward zero.
void CenterForm(platform::Window& window);
// Stores the window's top-left corner as "_Top" and "_Left". Where the window system does
// not let programs place windows, the corner it reports is no place on the screen, and
// nothing is stored.
void SaveFormPosition(platform::Window& window);
// Moves the window to the stored corner when it lies on the primary screen; centres it
// otherwise, also when a stored value is no usable number. Where the window system places
// the windows itself, it is left to do so.
void RestoreFormPosition(platform::Window& window);

}  // namespace namvoro::ORBSAMMLUNG
