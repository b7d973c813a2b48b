#include "forms/clickable_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

namespace namvoro {

void ClickableImage::MakeLink() {
  link_ = true;
  setFocusPolicy(Qt::StrongFocus);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

void ClickableImage::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                     event->key() == Qt::Key_Space;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (link_ && opens && plain && !event->isAutoRepeat()) {
    event->accept();
    emit Clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableImage::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!link_ || !hasFocus()) return;
  // The picture fills the whole control and hides any style's focus frame around it: the
  // focus is drawn over its edge, in the colour of a selection, plain to see on the picture.
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Highlight), 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

}  // namespace namvoro
