// Widget tests that set the desktop's font size.
#pragma once

#include <QApplication>
#include <QFont>

namespace namvoro::testing {

// The desktop's font for as long as the object lives.
class DesktopFont {
 public:
  explicit DesktopFont(double points) : previous_(QApplication::font()) {
    QFont font = previous_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(previous_); }
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

 private:
  QFont previous_;
};

}  // namespace namvoro::testing
