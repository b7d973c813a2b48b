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

// Shows a failure to store a setting; only the first one of a run, so that a store that
// cannot be written does not bury the user in messages.
void ReportSettingsError(const platform::PlatformError& error);

}  // namespace namvoro
