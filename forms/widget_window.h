#pragma once

#include <QWidget>

#include "platform/platform.h"

namespace namvoro {

// A top-level widget as the modules see a window: its outer frame in screen twips
// (ScreenTwipsPerPixel) and its native handle.
class WidgetWindow : public virtual platform::Window {
 public:
  explicit WidgetWindow(QWidget* widget) : widget_(widget) {}

  double Left() override;
  double Top() override;
  double Width() override;
  double Height() override;
  void SetLeft(double twips) override;
  void SetTop(double twips) override;
  platform::HWND hWnd() override;

 private:
  // Puts right, once the window is shown and its frame known, a place reckoned before from a
  // size without the frame (centring at the first start, before any window had a frame).
  void MendPlaceOnceFramed();

  QWidget* widget_;
  // Whether the width or height last asked for lacked the frame, still unknown then.
  bool width_lacks_frame_ = false;
  bool height_lacks_frame_ = false;
  // Whether the place given before the showing came from such a size.
  bool mend_left_ = false;
  bool mend_top_ = false;
  bool watching_ = false;
  QPoint placed_;  // the frame's corner as placed before the showing
};

}  // namespace namvoro
