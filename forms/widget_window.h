#pragma once

#include <QWidget>

#include "platform/platform.h"

namespace namvoro {

// A top-level widget as the modules see a window: its outer frame in twips and its native
// handle.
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
  QWidget* widget_;
};

}  // namespace namvoro
