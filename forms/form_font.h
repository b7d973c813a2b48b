#pragma once

#include <QFont>

namespace namvoro {

// The windows are laid out for the classic narrow 8-point dialog font; the usual desktop
// fonts are wider and would not fit the captions into their places, so the form font is at
// most 8 points and semi-condensed.
inline QFont FormFont(QFont font) {
  if (font.pointSizeF() > 7.5) font.setPointSizeF(7.5);
  font.setStretch(QFont::SemiCondensed);
  return font;
}

}  // namespace namvoro
