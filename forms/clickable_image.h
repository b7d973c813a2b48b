#pragma once

#include <QLabel>

namespace namvoro {

// A picture that reports a click of the left mouse button released over it. Made a link, it
// also takes the focus with Tab, shows it, and reports Enter and Space as a click; assistive
// tools then see a link that can be pressed.
class ClickableImage : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableImage(QWidget* parent = nullptr) : QLabel(parent) {}

  void MakeLink();
  bool IsLink() const { return link_; }

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool link_ = false;
};

}  // namespace namvoro
