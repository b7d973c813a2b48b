#include "forms/widget_window.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <functional>
#include <utility>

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

int ScreenPixels(double twips) {
  return static_cast<int>(std::lround(twips / platform::ScreenTwipsPerPixel()));
}

// Calls `framed` once with the window's frame, as soon as the shown window has one: the
// window manager puts it around the window a moment after the showing, and Qt learns of it
// without an event of the window's own, so it is looked for at short intervals. A window
// that the window manager leaves without a frame for long never calls it.
class FrameWatch final : public QObject {
 public:
  FrameWatch(QWidget* window, std::function<void(const QMargins&)> framed)
      : QObject(window), window_(window), framed_(std::move(framed)) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &FrameWatch::Look);
    first_look_.setSingleShot(true);
    first_look_.setInterval(0);
    connect(&first_look_, &QTimer::timeout, this, &FrameWatch::Look);
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !timer_.isActive()) {
      looks_ = 0;
      timer_.start();
      // A window system that frames at once has done so by the next turn of the loop.
      first_look_.start();
    }
    return false;
  }

 private:
  void Look() {
    constexpr int kLooks = 150;  // three seconds
    const QMargins frame = FrameMargins(window_);
    if (!timer_.isActive()) return;  // already done
    if (frame.isNull() && ++looks_ < kLooks) return;
    timer_.stop();
    window_->removeEventFilter(this);
    deleteLater();
    if (!frame.isNull()) framed_(frame);
  }

  QWidget* window_;
  std::function<void(const QMargins&)> framed_;
  QTimer timer_;
  QTimer first_look_;
  int looks_ = 0;
};

}  // namespace

double WidgetWindow::Left() {
  return widget_->frameGeometry().x() * platform::ScreenTwipsPerPixel();
}

double WidgetWindow::Top() {
  return widget_->frameGeometry().y() * platform::ScreenTwipsPerPixel();
}

double WidgetWindow::Width() {
  const QMargins frame = ExpectedFrame(widget_);
  width_lacks_frame_ = frame.isNull() && !widget_->isVisible();
  return (widget_->width() + frame.left() + frame.right()) * platform::ScreenTwipsPerPixel();
}

double WidgetWindow::Height() {
  const QMargins frame = ExpectedFrame(widget_);
  height_lacks_frame_ = frame.isNull() && !widget_->isVisible();
  return (widget_->height() + frame.top() + frame.bottom()) * platform::ScreenTwipsPerPixel();
}

void WidgetWindow::SetLeft(double twips) {
  widget_->move(ScreenPixels(twips), widget_->frameGeometry().y());
  mend_left_ = !widget_->isVisible() && std::exchange(width_lacks_frame_, false);
  MendPlaceOnceFramed();
}

void WidgetWindow::SetTop(double twips) {
  widget_->move(widget_->frameGeometry().x(), ScreenPixels(twips));
  mend_top_ = !widget_->isVisible() && std::exchange(height_lacks_frame_, false);
  MendPlaceOnceFramed();
}

void WidgetWindow::MendPlaceOnceFramed() {
  if (!mend_left_ && !mend_top_) return;
  placed_ = widget_->frameGeometry().topLeft();
  if (watching_) return;
  watching_ = true;
  // Once framed, the window moves back by half its frame, so that the frame, not the inner
  // window, lies where it was reckoned; unless the user has moved it meanwhile.
  new FrameWatch(widget_, [this](const QMargins& frame) {
    watching_ = false;
    const int dx = std::exchange(mend_left_, false) ? (frame.left() + frame.right()) / 2 : 0;
    const int dy = std::exchange(mend_top_, false) ? (frame.top() + frame.bottom()) / 2 : 0;
    const QPoint at = widget_->frameGeometry().topLeft();
    // Through the native window, by its frame: a move of the widget would tell the window
    // manager that later places mean the inner window's corner, and a tool that moves the
    // window would then put the frame elsewhere than asked.
    QWindow* native = widget_->windowHandle();
    if (at == placed_ && (dx != 0 || dy != 0) && native != nullptr) {
      native->setFramePosition(QPoint(at.x() - dx, at.y() - dy));
    }
  });
}

platform::HWND WidgetWindow::hWnd() {
  return platform::WindowHandleOf(widget_);
}

}  // namespace namvoro
