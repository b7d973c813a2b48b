#pragma once

#include <QFont>

namespace namvoro {

// The windows are laid out for the classic 8-point dialog font; a larger desktop font would
// not fit the captions into their places.
inline QFont FormFont(QFont font) {
  if (font.pointSizeF() > 8) font.setPointSizeF(8);
  return font;
}

}  // namespace namvoro
