// The program's windows on the screen: their stacking and the screen's size and work area,
// all in twips, and the windows as the modules see them.
#pragma once

#include <cstdint>
#include <functional>

namespace namvoro::platform {

using HWND = std::uintptr_t;
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
inline constexpr unsigned SWP_NOSIZE = 1;
inline constexpr unsigned SWP_NOMOVE = 2;

// A part of the screen, in twips.
struct TwipsArea {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The window system: the stacking of top-level windows and the screens they lie on.
class Windowing {
 public:
  virtual ~Windowing() = default;
  // Changes the stacking of the window `hwnd`; the result is non-zero on success.
  virtual int SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                           unsigned flags) = 0;
  virtual HWND GetDesktopWindow() = 0;
  // Size of the primary screen in twips.
  virtual double ScreenWidth() = 0;
  virtual double ScreenHeight() = 0;
  // The part of the screen that shows the window `hwnd` in which windows may lie: the screen
  // less the desktop's panels.
  virtual TwipsArea WorkArea(HWND hwnd) = 0;
  // Whether the window system lets a program place its windows and keep one above the
  // others; a Wayland compositor does neither.
  virtual bool CanPlaceWindows() = 0;
};

// A window as the modules see it: position and size in twips, and its native handle.
class Window {
 public:
  virtual ~Window() = default;
  virtual double Left() = 0;
  virtual double Top() = 0;
  virtual double Width() = 0;
  virtual double Height() = 0;
  virtual void SetLeft(double twips) = 0;
  virtual void SetTop(double twips) = 0;
  virtual HWND hWnd() = 0;
};

// The options dialog as the modules see it: a window with an indexed set of option buttons.
class OptionDialog : public virtual Window {
 public:
  // Whether button `index` (0 to 13) is selected.
  virtual bool OptValue(int index) = 0;
  // Selects or clears button `index`; selecting raises its click at once.
  virtual void SetOptValue(int index, bool value) = 0;
  // Shows choice `index` (see options/choices.h) as on or off, without a click.
  virtual void SetChoiceValue(int index, bool value) = 0;
};

// The program's windows, reached by the modules as program-wide objects. A dialog is
// created on its first touch.
struct Forms {
  std::function<Window*()> main_form;
  std::function<OptionDialog*()> option_form;
};

}  // namespace namvoro::platform
