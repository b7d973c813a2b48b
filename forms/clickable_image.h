#pragma once

#include <QLabel>

namespace namvoro {

// A picture that reports a click of the left mouse button released over it.
class ClickableImage : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableImage(QWidget* parent = nullptr) : QLabel(parent) {}

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace namvoro
