#pragma once

#include <QPushButton>

namespace namvoro {

// A command button that Enter presses as well as Space while it has the focus. It is never a
// window's default button: Enter acts on the focused button, not on a chosen one.
class CommandButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace namvoro
