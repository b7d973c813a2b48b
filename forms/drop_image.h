#pragma once

#include "forms/clickable_image.h"

class QMimeData;

namespace namvoro {

// The drop picture: accepts drops of any data while the window is idle and hands the
// dropped data on; refuses every drop while a drop is being processed.
class DropImage : public ClickableImage {
  Q_OBJECT

 public:
  explicit DropImage(QWidget* parent = nullptr);
  void SetRefusingDrops(bool refusing) { refusing_ = refusing; }
  bool RefusingDrops() const { return refusing_; }

 signals:
  // Emitted while the drop lasts; the data is valid only during the call.
  void Dropped(const QMimeData& data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool refusing_ = false;
};

}  // namespace namvoro
