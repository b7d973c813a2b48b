#include "forms/widget_window.h"

#include <cmath>

#include "platform/qt_services.h"
#include "platform/qt_system.h"

namespace namvoro {

double WidgetWindow::Left() {
  return widget_->frameGeometry().x() * platform::TwipsPerPixel();
}

double WidgetWindow::Top() {
  return widget_->frameGeometry().y() * platform::TwipsPerPixel();
}

double WidgetWindow::Width() {
  return widget_->frameGeometry().width() * platform::TwipsPerPixel();
}

double WidgetWindow::Height() {
  return widget_->frameGeometry().height() * platform::TwipsPerPixel();
}

void WidgetWindow::SetLeft(double twips) {
  widget_->move(platform::TwipsToPixels(twips), widget_->frameGeometry().y());
}

void WidgetWindow::SetTop(double twips) {
  widget_->move(widget_->frameGeometry().x(), platform::TwipsToPixels(twips));
}

platform::HWND WidgetWindow::hWnd() {
  return platform::WindowHandleOf(widget_);
}

}  // namespace namvoro
