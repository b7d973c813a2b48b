// Writes the program's icon as a PNG of the given size, for the icon theme's fixed sizes:
// drawn by the code that draws the window icon.
// Usage: render_icon <size> <out.png>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "forms/pictures.h"

int main(int argc, char* argv[]) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size <= 0) {
    std::fputs("Aufruf: render_icon <Größe> <Ausgabe.png>\n", stderr);
    return 2;
  }
  const QImage icon = namvoro::pictures::DrawImage(QStringLiteral("icon"), QSize(size, size));
  return !icon.isNull() && icon.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
