#!/usr/bin/env python3
"""Draw the program's pictures and write them as XPM files next to this script.

The pictures are drawn from simple shapes so that they can be changed by
editing code instead of pixels, and so that the committed XPM files can always
be regenerated exactly: run

    python3 resources/pictures/draw_pictures.py

Only the Python standard library is used, so no extra tools are needed.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The transparent code; XPM reserves the colour name "None" for it.
CLEAR = " "


class Canvas:
    """A grid of single-character colour codes with a few drawing helpers."""

    def __init__(self, width, height, palette):
        self.width = width
        self.height = height
        # Keep the palette ordered so that the XPM colour lines come out in a
        # stable order and the output does not change between runs.
        self.palette = list(palette)
        self.codes = {code for code, _ in self.palette}
        self.pixels = [[CLEAR] * width for _ in range(height)]

    # --- masks: sets of (x, y) pixels, built from pixel centres -------------

    def rect_mask(self, x0, y0, x1, y1):
        """Pixels of the rectangle with inclusive corners (x0, y0)-(x1, y1)."""
        return {
            (x, y)
            for y in range(max(y0, 0), min(y1, self.height - 1) + 1)
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1)
        }

    def rounded_rect_mask(self, x0, y0, x1, y1):
        """A rectangle with its four corner pixels cut off.

        One missing pixel per corner is enough to soften the shape at these
        sizes; the outline then steps diagonally around each corner.
        """
        corners = {(x0, y0), (x1, y0), (x0, y1), (x1, y1)}
        return self.rect_mask(x0, y0, x1, y1) - corners

    def disk_mask(self, cx, cy, r):
        """Pixels whose centres lie within radius r of (cx, cy)."""
        return {
            (x, y)
            for y in range(self.height)
            for x in range(self.width)
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r
        }

    def ring_mask(self, cx, cy, r_inner, r_outer):
        return self.disk_mask(cx, cy, r_outer) - self.disk_mask(cx, cy, r_inner)

    def polygon_mask(self, points):
        """Pixels whose centres are inside the polygon (even-odd rule)."""
        mask = set()
        n = len(points)
        for y in range(self.height):
            py = y + 0.5
            for x in range(self.width):
                px = x + 0.5
                inside = False
                for i in range(n):
                    ax, ay = points[i]
                    bx, by = points[(i + 1) % n]
                    if (ay > py) != (by > py):
                        cross_x = ax + (py - ay) * (bx - ax) / (by - ay)
                        if px < cross_x:
                            inside = not inside
                if inside:
                    mask.add((x, y))
        return mask

    def line_mask(self, x0, y0, x1, y1, width):
        """Pixels whose centres are within width/2 of the segment."""
        half = width / 2.0
        dx, dy = x1 - x0, y1 - y0
        length_sq = dx * dx + dy * dy
        mask = set()
        for y in range(self.height):
            for x in range(self.width):
                px, py = x + 0.5, y + 0.5
                if length_sq == 0:
                    t = 0.0
                else:
                    t = ((px - x0) * dx + (py - y0) * dy) / length_sq
                    t = max(0.0, min(1.0, t))
                qx, qy = x0 + t * dx, y0 + t * dy
                if math.hypot(px - qx, py - qy) <= half:
                    mask.add((x, y))
        return mask

    @staticmethod
    def border_of(mask):
        """Pixels of the mask that touch (4-neighbour) a pixel outside it.

        Drawing this in a dark colour gives every shape a one-pixel outline,
        which keeps small pictures readable on light and dark backgrounds.
        """
        return {
            (x, y)
            for (x, y) in mask
            if any(
                (x + dx, y + dy) not in mask
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            )
        }

    # --- painting ----------------------------------------------------------

    def paint(self, mask, code):
        assert code in self.codes, code
        for x, y in mask:
            if 0 <= x < self.width and 0 <= y < self.height:
                self.pixels[y][x] = code

    def shape(self, mask, fill, outline=None):
        self.paint(mask, fill)
        if outline is not None:
            self.paint(self.border_of(mask), outline)

    def dot(self, x, y, code):
        self.paint({(x, y)}, code)

    def hline(self, x0, x1, y, code):
        self.paint(self.rect_mask(x0, y, x1, y), code)

    def vline(self, x, y0, y1, code):
        self.paint(self.rect_mask(x, y0, x, y1), code)

    # --- output ------------------------------------------------------------

    def to_xpm(self, name):
        # Only list colours that are really used, so the header stays honest.
        used = {code for row in self.pixels for code in row}
        colours = [(code, value) for code, value in self.palette if code in used]
        assert len(colours) <= 16, "keep pictures to at most 16 colours"
        lines = ["/* XPM */", "static const char *%s[] = {" % name]
        lines.append('"%d %d %d 1",' % (self.width, self.height, len(colours)))
        for code, value in colours:
            lines.append('"%s c %s",' % (code, value))
        rows = ['"%s"' % "".join(row) for row in self.pixels]
        lines.append(",\n".join(rows))
        lines.append("};")
        return "\n".join(lines) + "\n"


def write(canvas, name):
    path = os.path.join(HERE, name + ".xpm")
    with open(path, "w", encoding="ascii", newline="\n") as handle:
        handle.write(canvas.to_xpm(name))


# ---------------------------------------------------------------------------
# Drop picture: a manila folder with a magnifying glass over its lower right.
# ---------------------------------------------------------------------------

DROP_PALETTE = [
    (CLEAR, "None"),
    ("o", "#6B4A0E"),  # folder outline
    ("b", "#D9A42A"),  # folder back panel and tab, a bit darker
    ("y", "#F5C84C"),  # folder front panel
    ("Y", "#FBE29A"),  # light edge on the front panel
    ("k", "#23272E"),  # lens rim and handle outline
    ("g", "#A9D9F2"),  # glass
    ("s", "#7DB9DE"),  # shaded part of the glass
    ("G", "#F2FAFF"),  # glint on the glass
    ("h", "#3B3F47"),  # handle
    ("H", "#6E7682"),  # handle highlight
]


def draw_drop_picture():
    c = Canvas(32, 32, DROP_PALETTE)

    # Back panel with its tab, drawn first so the front panel overlaps it.
    back = c.polygon_mask(
        [(1, 5), (11, 5), (14, 8), (30, 8), (30, 27), (1, 27)]
    )
    c.shape(back, "b", "o")

    # Front panel, a little lower than the back so the tab and a strip of
    # the back panel stay visible, which is what makes it read as a folder.
    front = c.rect_mask(1, 11, 30, 27)
    c.shape(front, "y", "o")
    c.hline(2, 29, 12, "Y")
    c.vline(2, 12, 26, "Y")

    # Magnifying glass: the lens sits over the lower right of the folder and
    # the handle points down and to the right, out past the folder's corner.
    cx, cy, radius = 19.0, 18.0, 7.3
    angle = math.radians(45)
    start_x = cx + math.cos(angle) * (radius - 1.0)
    start_y = cy + math.sin(angle) * (radius - 1.0)
    handle = c.line_mask(start_x, start_y, 30.0, 29.0, 4.2)
    c.shape(handle, "h", "k")
    c.paint(c.line_mask(start_x + 0.3, start_y - 0.6, 29.6, 27.8, 0.9), "H")

    c.shape(c.disk_mask(cx, cy, radius), "k")
    glass = c.disk_mask(cx, cy, radius - 1.6)
    c.paint(glass, "g")
    # Shade the lower right of the glass and add a curved glint at the upper
    # left, so the lens looks like glass rather than a flat blue disc.
    shade = {
        (x, y) for (x, y) in glass if (x + 0.5 - cx) + (y + 0.5 - cy) > 3.0
    }
    c.paint(shade, "s")
    glint = {
        (x, y)
        for (x, y) in c.ring_mask(cx, cy, 2.9, 4.2)
        if 195 <= math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx)) % 360 <= 255
    }
    c.paint(glint, "G")
    return c


# ---------------------------------------------------------------------------
# Window icon: a clipboard holding a sheet with a short list of names.
# ---------------------------------------------------------------------------

ICON_PALETTE = [
    (CLEAR, "None"),
    ("o", "#4A2E14"),  # board outline
    ("b", "#9A6334"),  # board
    ("B", "#B98150"),  # light edge on the board
    ("w", "#FFFFFF"),  # sheet
    ("e", "#9AA0A8"),  # sheet edge
    ("d", "#434A53"),  # clip outline
    ("m", "#A7AEB8"),  # clip metal
    ("M", "#DDE2E8"),  # clip highlight
    ("t", "#2C333C"),  # lines of text
    ("y", "#F2BF3C"),  # small folder marks in front of the names
    ("Y", "#9C7418"),  # outline of the small folder marks
]


def draw_icon32():
    c = Canvas(32, 32, ICON_PALETTE)

    board = c.rounded_rect_mask(4, 3, 27, 31)
    c.shape(board, "b", "o")
    c.vline(5, 5, 29, "B")
    c.hline(6, 25, 4, "B")

    sheet = c.rect_mask(7, 6, 24, 28)
    c.shape(sheet, "w", "e")

    # Metal clip at the top centre: a small loop with a hole above a wider
    # plate that presses onto the sheet.
    c.shape(c.rounded_rect_mask(12, 1, 19, 5), "m", "d")
    c.hline(13, 18, 2, "M")
    c.shape(c.rect_mask(14, 2, 17, 4), "d")
    c.paint(c.rect_mask(15, 3, 16, 3), CLEAR)
    c.shape(c.rounded_rect_mask(9, 4, 22, 9), "m", "d")
    c.hline(10, 21, 5, "M")

    # The list: each name gets a tiny folder mark and a line of varying
    # length, which is what the program puts on the clipboard.
    lengths = [9, 6, 8, 5]
    for row, length in enumerate(lengths):
        y = 13 + row * 4
        c.hline(9, 10, y - 1, "y")
        c.hline(9, 12, y, "y")
        c.hline(9, 12, y + 1, "Y")
        c.hline(14, 14 + length - 1, y, "t")
    return c


def draw_icon16():
    c = Canvas(16, 16, ICON_PALETTE)

    board = c.rounded_rect_mask(1, 1, 14, 15)
    c.shape(board, "b", "o")

    # No outline around the sheet here: a grey shadow on its right and
    # bottom edges is enough and leaves more white for the lines.
    c.paint(c.rect_mask(3, 3, 12, 13), "w")
    c.vline(12, 3, 13, "e")
    c.hline(3, 12, 13, "e")

    # At this size the clip is just a small grey block with a dark rim.
    c.shape(c.rounded_rect_mask(5, 0, 10, 3), "m", "d")
    c.hline(6, 9, 1, "M")

    # Four short lines of text, each with a one-pixel folder-coloured mark.
    lengths = [5, 3, 4, 2]
    for row, length in enumerate(lengths):
        y = 5 + row * 2
        c.dot(4, y, "y")
        c.hline(6, 6 + length - 1, y, "t")
    return c


def main():
    write(draw_drop_picture(), "drop_picture")
    write(draw_icon32(), "icon32")
    write(draw_icon16(), "icon16")


if __name__ == "__main__":
    main()
