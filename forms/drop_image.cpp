#include "forms/drop_image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace namvoro {
namespace {

// The program only reads the dropped names; it never lets a source think they were moved,
// so a source that offers only a move is refused.
bool ChooseAction(QDropEvent* event) {
  if (event->possibleActions() & Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
  } else if (event->possibleActions() & Qt::LinkAction) {
    event->setDropAction(Qt::LinkAction);
  } else {
    return false;
  }
  return true;
}

}  // namespace

DropImage::DropImage(QWidget* parent) : ClickableImage(parent) {
  setAcceptDrops(true);
}

void DropImage::dragEnterEvent(QDragEnterEvent* event) {
  if (!refusing_ && ChooseAction(event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void DropImage::dragMoveEvent(QDragMoveEvent* event) {
  if (!refusing_ && ChooseAction(event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void DropImage::dropEvent(QDropEvent* event) {
  if (refusing_ || !ChooseAction(event)) {
    event->ignore();
    return;
  }
  event->accept();
  emit Dropped(*event->mimeData());
}

}  // namespace namvoro
