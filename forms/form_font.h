#pragma once

#include <QFont>

#include "platform/qt_services.h"

namespace namvoro {

// A font size of the windows' design, grown with the desktop's font as their layout grows.
inline double DesignPoints(double points) {
  return points * platform::FontScale();
}

// The windows are laid out for the classic narrow 8-point dialog font; the usual desktop
// fonts are wider and would not fit the captions into their places, so the form font is a
// semi-condensed 7.5 points at the usual desktop font sizes, and grows with larger ones.
inline QFont FormFont(QFont font) {
  font.setPointSizeF(DesignPoints(7.5));
  font.setStretch(QFont::SemiCondensed);
  return font;
}

}  // namespace namvoro
