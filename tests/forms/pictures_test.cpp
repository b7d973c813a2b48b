// The pictures drawn from their SVG sources: whole at every pixel density, and the link
// pointer's hot spot on the fingertip.
#include "forms/pictures.h"

#include <gtest/gtest.h>

#include <QImage>

namespace namvoro {
namespace {

bool Opaque(const QImage& image, int x, int y) {
  return qAlpha(image.pixel(x, y)) > 127;
}

bool AnyOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Opaque(image, x, y)) return true;
    }
  }
  return false;
}

TEST(Pictures, EachIsDrawnWithAllPixelsOfItsDensity) {
  for (const char* name : {"banner", "drop_picture", "icon", "link_cursor"}) {
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << name << " at " << ratio);
      const QPixmap pixmap = pictures::Draw(QString::fromLatin1(name), QSize(61, 32), ratio);
      ASSERT_FALSE(pixmap.isNull());
      EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
      EXPECT_EQ(pixmap.size(), QSize(qCeil(61 * ratio), qCeil(32 * ratio)));
      EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(61, 32));
      EXPECT_TRUE(AnyOpaque(pixmap.toImage()));
    }
  }
  EXPECT_TRUE(pictures::Draw(QStringLiteral("missing"), QSize(32, 32), 1).isNull());
}

TEST(Pictures, TheIconComesInTheSizesOfTheDesktop) {
  const QList<QSize> sizes = pictures::ProgramIcon().availableSizes();
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  }
}

TEST(Pictures, TheLinkPointerPointsWithItsFingertip) {
  const QCursor cursor = pictures::LinkCursor();
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  const QPoint hot = cursor.hotSpot();
  // At twice the density: nothing above the hot spot, the finger right below it.
  const QImage hand = pictures::Draw(QStringLiteral("link_cursor"), QSize(32, 32), 2).toImage();
  EXPECT_FALSE(Opaque(hand, 2 * hot.x(), 0));
  EXPECT_FALSE(Opaque(hand, 2 * hot.x() - 6, 2 * hot.y() + 2));
  EXPECT_FALSE(Opaque(hand, 2 * hot.x() + 6, 2 * hot.y() + 2));
  EXPECT_TRUE(Opaque(hand, 2 * hot.x(), 2 * hot.y() + 2));
}

}  // namespace
}  // namespace namvoro
