#pragma once

#include "forms/command_button.h"

namespace namvoro {

// A push button whose caption wraps at word boundaries, for long captions on small buttons.
// The caption keeps its access key.
class WrappingButton : public CommandButton {
 public:
  using CommandButton::CommandButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace namvoro
