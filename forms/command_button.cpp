/*
 * Clicks the focused button on Return or keypad Enter pressed without modifiers; other keys get
 * the usual button handling.
 */
#include "forms/command_button.h"

#include <QKeyEvent>

namespace namvoro {

void CommandButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keypad Enter carries the keypad flag, so it is masked off; with Shift or Ctrl, Enter falls
  // through.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // A held Enter clicks once, because its auto-repeats are skipped.
  if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace namvoro
