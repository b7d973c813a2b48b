#include "forms/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

// The pictures live in a static library; their registration has to be asked for, and only
// at namespace scope.
static void RegisterPictures() {
  Q_INIT_RESOURCE(pictures);
}

namespace namvoro::pictures {

QImage DrawImage(const QString& name, QSize pixels) {
  static const bool registered = (RegisterPictures(), true);
  static_cast<void>(registered);
  QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
  if (!renderer.isValid() || pixels.isEmpty()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

QPixmap Draw(const QString& name, QSize logical_size, qreal device_pixel_ratio) {
  // Whole pixels, rounded up, so that no logical pixel is left without its device pixels.
  const QSize pixels(static_cast<int>(std::ceil(logical_size.width() * device_pixel_ratio)),
                     static_cast<int>(std::ceil(logical_size.height() * device_pixel_ratio)));
  const QImage image = DrawImage(name, pixels);
  if (image.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

QPixmap Draw(const QString& name, QSize logical_size) {
  return Draw(name, logical_size, qApp->devicePixelRatio());
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(Draw(QStringLiteral("icon"), QSize(size, size), 1));
  }
  return icon;
}

QCursor LinkCursor() {
  constexpr int kHotX = 10;
  constexpr int kHotY = 1;
  return QCursor(Draw(QStringLiteral("link_cursor"), QSize(32, 32)), kHotX, kHotY);
}

}  // namespace namvoro::pictures
