// The program's pictures, drawn from their SVG sources (resources/pictures/<name>.svg) for the
// pixel density of the screen, so that they stay sharp at every scale factor.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace namvoro::pictures {

// The picture `name` filling an image of `pixels`; a null image where the picture does not
// exist or cannot be read. Needs no QGuiApplication.
QImage DrawImage(const QString& name, QSize pixels);

// The picture `name` filling `logical_size`, drawn with `device_pixel_ratio` pixels per
// logical pixel; a picture that does not exist or cannot be read gives a null pixmap.
QPixmap Draw(const QString& name, QSize logical_size, qreal device_pixel_ratio);

// The same for the densest screen the program can show it on.
QPixmap Draw(const QString& name, QSize logical_size);

// The window icon, at the sizes a desktop asks for.
QIcon ProgramIcon();

// The pointer over a link: a hand whose fingertip is the hot spot.
QCursor LinkCursor();

}  // namespace namvoro::pictures
