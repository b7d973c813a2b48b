#include "forms/widget_window.h"

#include <QApplication>
#include <QMargins>
#include <cmath>

#include "platform/qt_services.h"
#include "platform/qt_system.h"

namespace namvoro {
namespace {

QMargins FrameMargins(const QWidget* widget) {
  const QRect frame = widget->frameGeometry();
  const QRect inner = widget->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// The frame that the window manager puts around the window: its own once it is shown; before
// that, the one around another shown window of the program, which the same desktop draws
// alike. A window placed before it is shown is thus placed with its frame.
QMargins ExpectedFrame(const QWidget* widget) {
  if (widget->isVisible()) return FrameMargins(widget);
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == widget || !other->isVisible()) continue;
    const QMargins margins = FrameMargins(other);
    if (!margins.isNull()) return margins;
  }
  return {};
}

}  // namespace

double WidgetWindow::Left() {
  return widget_->frameGeometry().x() * platform::TwipsPerPixel();
}

double WidgetWindow::Top() {
  return widget_->frameGeometry().y() * platform::TwipsPerPixel();
}

double WidgetWindow::Width() {
  const QMargins frame = ExpectedFrame(widget_);
  return (widget_->width() + frame.left() + frame.right()) * platform::TwipsPerPixel();
}

double WidgetWindow::Height() {
  const QMargins frame = ExpectedFrame(widget_);
  return (widget_->height() + frame.top() + frame.bottom()) * platform::TwipsPerPixel();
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
