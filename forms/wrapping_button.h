#pragma once

#include <QPushButton>

namespace namvoro {

// A push button whose caption wraps at word boundaries, for long captions on small buttons.
// The caption keeps its access key.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace namvoro
