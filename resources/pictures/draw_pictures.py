#!/usr/bin/env python3
"""Draw the program's pictures and write them next to this script.

The pictures are drawn from simple shapes so that they can be changed by
editing code instead of pixels, and so that the committed files can always
be regenerated exactly: run

    python3 resources/pictures/draw_pictures.py

Besides the XPM pictures this writes the about dialog's banner as a PNG file;
the PNG encoder is the few lines of zlib and struct further below.

Only the Python standard library is used, so no extra tools are needed.
"""

import math
import os
import struct
import zlib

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


# ---------------------------------------------------------------------------
# Link pointer: a hand with the index finger up, shown over the about
# dialog's banner. The hot spot is the top of the fingertip, (10, 1).
# ---------------------------------------------------------------------------

CURSOR_PALETTE = [
    (CLEAR, "None"),
    ("k", "#000000"),  # outline
    ("w", "#FFFFFF"),  # skin
    ("g", "#C9CED6"),  # shade on the right side of fingers and hand
    ("b", "#3F74AD"),  # cuff
    ("B", "#24496F"),  # shaded part of the cuff
    ("l", "#8FB6DD"),  # light edge on the cuff
]

LINK_CURSOR_HOTSPOT = (10, 1)

# One string per row; "." is transparent, every other letter a palette code.
# Drawn by hand at pixel level: at this size a pointer reads best when every
# outline pixel is placed on purpose.
LINK_CURSOR_ROWS = [
    "................................",
    ".........kkk....................",
    "........kwwgk...................",
    "........kwwgk...................",
    "........kwwgk...................",
    "........kwwgk...................",
    "........kwwgk...................",
    "........kwwgk...................",
    "........kwwgkkkk................",
    "........kwwgkwwgkkkk............",
    "........kwwgkwwgkwwgk...........",
    "........kwwgkwwgkwwgkkkk........",
    "....kk..kwwgkwwgkwwgkwwgk.......",
    "...kwwk.kwwgkwwgkwwgkwwgk.......",
    "...kwwgkkwwwwwwwwwwwwwwgk.......",
    "...kwwwgkwwwwwwwwwwwwwwgk.......",
    "....kwwwgwwwwwwwwwwwwwwgk.......",
    "....kwwwwwwwwwwwwwwwwwwgk.......",
    ".....kwwwwwwwwwwwwwwwwwgk.......",
    "......kwwwwwwwwwwwwwwwggk.......",
    ".......kwwwwwwwwwwwwwwggk.......",
    "........kwwwwwwwwwwwwggk........",
    ".........kwwwwwwwwwwwggk........",
    ".........kkkkkkkkkkkkkkk........",
    ".........klllllllllllllk........",
    ".........kbbbbbbbbbbbbBk........",
    ".........kbbbbbbbbbbbbBk........",
    ".........kBBBBBBBBBBBBBk........",
    ".........kkkkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
]


def draw_link_cursor():
    c = Canvas(32, 32, CURSOR_PALETTE)
    assert len(LINK_CURSOR_ROWS) == 32
    for y, row in enumerate(LINK_CURSOR_ROWS):
        assert len(row) == 32, y
        for x, code in enumerate(row):
            c.dot(x, y, CLEAR if code == "." else code)
    hot_x, hot_y = LINK_CURSOR_HOTSPOT
    assert c.pixels[hot_y][hot_x] == "k", "the hot spot must be on the fingertip"
    assert c.pixels[hot_y - 1][hot_x] == CLEAR, "nothing above the fingertip"
    return c


# ---------------------------------------------------------------------------
# Banner of the about dialog: a tall RGB picture, drawn with anti-aliased
# shapes described by signed distance functions and written as PNG.
# ---------------------------------------------------------------------------


class RgbCanvas:
    """Floating point RGB pixels with alpha compositing of shapes.

    A shape is a signed distance function (negative inside, in pixels) and a
    bounding box; the coverage of a pixel is taken from the distance at its
    centre, which gives edges about one pixel wide and smooth at any angle.
    """

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0.0, 0.0, 0.0)] * width for _ in range(height)]

    def vertical_gradient(self, stops):
        """Fill with colours interpolated between (position 0..1, rgb) stops."""
        for y in range(self.height):
            t = y / (self.height - 1)
            for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
                if t0 <= t <= t1:
                    f = (t - t0) / (t1 - t0)
                    # Smoothstep between stops, so no kink shows at a stop.
                    f = f * f * (3 - 2 * f)
                    colour = tuple(a + (b - a) * f for a, b in zip(c0, c1))
                    break
            self.pixels[y] = [colour] * self.width

    def blend(self, sdf, box, colour, alpha=1.0, softness=1.0):
        """Composite `colour` over the pixels inside `sdf`.

        `softness` is the width in pixels of the transition at the edge; 1 is
        a clean anti-aliased edge, larger values give a blurred one (shadows).
        """
        x0, y0, x1, y1 = box
        x0 = max(0, int(math.floor(x0)))
        y0 = max(0, int(math.floor(y0)))
        x1 = min(self.width - 1, int(math.ceil(x1)))
        y1 = min(self.height - 1, int(math.ceil(y1)))
        for y in range(y0, y1 + 1):
            row = self.pixels[y]
            py = y + 0.5
            for x in range(x0, x1 + 1):
                d = sdf(x + 0.5, py)
                cover = 0.5 - d / softness
                if cover <= 0.0:
                    continue
                a = alpha * min(1.0, cover)
                r, g, b = row[x]
                row[x] = (
                    r + (colour[0] - r) * a,
                    g + (colour[1] - g) * a,
                    b + (colour[2] - b) * a,
                )

    def to_png(self):
        # A 4 x 4 ordered dither before rounding to 8 bits keeps the long
        # gradient free of visible bands; it is fixed, so the output is too.
        bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
        raw = bytearray()
        for y, row in enumerate(self.pixels):
            raw.append(0)  # filter type "None" for every scanline
            for x, pixel in enumerate(row):
                offset = (bayer[y % 4][x % 4] + 0.5) / 16.0
                for channel in pixel:
                    raw.append(max(0, min(255, int(channel * 255.0 + offset))))
        return png_bytes(self.width, self.height, bytes(raw))


def png_chunk(kind, data):
    body = kind + data
    return (
        struct.pack(">I", len(data))
        + body
        + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    )


def png_bytes(width, height, raw_rgb_scanlines):
    """A PNG file of 8-bit RGB pixels from filtered scanlines."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(raw_rgb_scanlines, 9))
        + png_chunk(b"IEND", b"")
    )


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# --- signed distance functions ---------------------------------------------


def sdf_rounded_rect(x0, y0, x1, y1, radius):
    """Rectangle with corners (x0, y0)-(x1, y1) in pixel edges, rounded."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def sdf(px, py):
        qx = abs(px - cx) - hx
        qy = abs(py - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return sdf


def sdf_circle(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def sdf_union(*sdfs):
    return lambda px, py: min(f(px, py) for f in sdfs)


def sdf_capsule(ax, ay, bx, by, r):
    """A stroke of radius r with round ends from (ax, ay) to (bx, by)."""
    dx, dy = bx - ax, by - ay
    length_sq = dx * dx + dy * dy

    def sdf(px, py):
        t = ((px - ax) * dx + (py - ay) * dy) / length_sq
        t = max(0.0, min(1.0, t))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) - r

    return sdf


def sdf_shifted(sdf, dx, dy):
    return lambda px, py: sdf(px - dx, py - dy)


# --- a tiny pixel font --------------------------------------------------------

# Glyphs are seven rows high; "#" is ink. Only the characters the banner needs.
PIXEL_FONT = {
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "3": [".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."],
}
FONT_HEIGHT = 7


def text_ink(text):
    """The set of (column, row) font pixels with ink, and the text's length."""
    ink = set()
    column = 0
    for i, char in enumerate(text):
        glyph = PIXEL_FONT[char]
        for row, line in enumerate(glyph):
            for col, mark in enumerate(line):
                if mark == "#":
                    ink.add((column + col, row))
        column += len(glyph[0]) + (1 if i + 1 < len(text) else 0)
    return ink, column


def text_runs(text):
    """Rectangles (column, row, width, height) in font pixels covering the ink.

    Every maximal horizontal and every maximal vertical run of ink becomes a
    rectangle; their union is the text, and rounding the union's corners
    rounds only the outer corners of the strokes, never the joints inside.
    """
    ink, column = text_ink(text)
    runs = []
    for col, row in sorted(ink):
        if (col - 1, row) not in ink:
            length = 1
            while (col + length, row) in ink:
                length += 1
            runs.append((col, row, length, 1))
        if (col, row - 1) not in ink:
            length = 1
            while (col, row + length) in ink:
                length += 1
            runs.append((col, row, 1, length))
    return runs, column


def text_diagonals(text):
    """Pairs of ink pixels that touch only at a corner, as ((c, r), (c, r)).

    Drawn as strokes between the pixel centres, they turn the staircase of a
    slanted line (in "N", "v" or "0") into one continuous stroke.
    """
    ink, _ = text_ink(text)
    pairs = []
    for col, row in sorted(ink):
        for dc in (-1, 1):
            other = (col + dc, row + 1)
            if other in ink and (col + dc, row) not in ink and (col, row + 1) not in ink:
                pairs.append(((col, row), other))
    return pairs


def text_sdf(text, scale, left, top, upright=True, radius=0.0):
    """Distance function and bounding box of `text` in the pixel font.

    Upright text starts at (left, top). Otherwise the text is turned a quarter
    turn to the left, so that it reads from bottom to top like the spine of a
    book: the glyphs' tops face left, and (left, top) is the top left corner
    of the turned text's bounding box.
    """
    runs, length = text_runs(text)
    rects = []
    for col, row, w, h in runs:
        if upright:
            x0, y0 = left + col * scale, top + row * scale
            x1, y1 = x0 + w * scale, y0 + h * scale
        else:
            bottom = top + length * scale
            x0, x1 = left + row * scale, left + (row + h) * scale
            y0, y1 = bottom - (col + w) * scale, bottom - col * scale
        rects.append(sdf_rounded_rect(x0, y0, x1, y1, radius))

    def centre(col, row):
        if upright:
            return left + (col + 0.5) * scale, top + (row + 0.5) * scale
        return left + (row + 0.5) * scale, top + (length - col - 0.5) * scale

    for a, b in text_diagonals(text):
        (ax, ay), (bx, by) = centre(*a), centre(*b)
        rects.append(sdf_capsule(ax, ay, bx, by, scale * 0.5))
    if upright:
        box = (left, top, left + length * scale, top + FONT_HEIGHT * scale)
    else:
        box = (left, top, left + FONT_HEIGHT * scale, top + length * scale)
    return sdf_union(*rects), box


def text_length(text):
    return text_runs(text)[1]


def grown(box, margin):
    x0, y0, x1, y1 = box
    return (x0 - margin, y0 - margin, x1 + margin, y1 + margin)


# --- the banner ------------------------------------------------------------

BANNER_WIDTH = 224
BANNER_HEIGHT = 1020

BANNER_TOP = hex_rgb("#163A63")
BANNER_MIDDLE = hex_rgb("#24588C")
BANNER_BOTTOM = hex_rgb("#4A86BE")
BANNER_WHITE = hex_rgb("#FFFFFF")
BANNER_SHADOW = hex_rgb("#0B1E33")
BANNER_PAPER = hex_rgb("#EEF4FA")
BANNER_INK = hex_rgb("#2C5D8F")
BANNER_ACCENT = hex_rgb("#F2C14E")
BANNER_SOFT_TEXT = hex_rgb("#C9DEF1")


def folder_sdf(x0, y0, x1, y1):
    """A folder seen from the front: a body with a tab on its upper left."""
    tab_height = 16
    body = sdf_rounded_rect(x0, y0 + tab_height, x1, y1, 9)
    tab = sdf_rounded_rect(x0, y0, x0 + (x1 - x0) * 0.42, y0 + tab_height + 12, 7)
    return sdf_union(body, tab)


def draw_banner():
    c = RgbCanvas(BANNER_WIDTH, BANNER_HEIGHT)
    w, h = BANNER_WIDTH, BANNER_HEIGHT
    c.vertical_gradient([(0.0, BANNER_TOP), (0.55, BANNER_MIDDLE), (1.0, BANNER_BOTTOM)])

    # Large soft discs in the background, barely lighter than the gradient.
    for cx, cy, r, alpha in (
        (210, 300, 150, 0.06),
        (10, 610, 190, 0.05),
        (200, 930, 130, 0.06),
    ):
        c.blend(sdf_circle(cx, cy, r), (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3),
                BANNER_WHITE, alpha, softness=6.0)

    # A faint ruled list down the whole picture, like the lines of names the
    # program writes: a short bullet and a bar of varying length per line.
    lengths = [120, 84, 140, 100, 64, 128, 92, 112]
    for i, y in enumerate(range(262, 900, 30)):
        length = lengths[i % len(lengths)]
        bullet = sdf_rounded_rect(24, y, 32, y + 8, 2)
        bar = sdf_rounded_rect(40, y + 2, 40 + length, y + 6, 2)
        c.blend(bullet, (22, y - 2, 34, y + 10), BANNER_WHITE, 0.07)
        c.blend(bar, (38, y, 42 + length, y + 8), BANNER_WHITE, 0.07)

    # The emblem at the top: three stacked folders, the front one holding a
    # short list of names.
    left, top, right, bottom = 46, 70, 166, 176
    for step, alpha in ((2, 0.16), (1, 0.30)):
        dx, dy = 14 * step, -14 * step
        back = folder_sdf(left + dx, top + dy, right + dx, bottom + dy)
        c.blend(back, (left + dx - 2, top + dy - 2, right + dx + 2, bottom + dy + 2),
                BANNER_WHITE, alpha)
    front = folder_sdf(left, top, right, bottom)
    c.blend(sdf_shifted(front, 3, 5), (left - 6, top - 6, right + 12, bottom + 14),
            BANNER_SHADOW, 0.35, softness=8.0)
    c.blend(front, (left - 2, top - 2, right + 2, bottom + 2), BANNER_PAPER)
    for row, length in enumerate((62, 44, 72, 36)):
        y = top + 32 + row * 16
        c.blend(sdf_rounded_rect(left + 14, y, left + 22, y + 8, 2),
                (left + 12, y - 2, left + 24, y + 10), BANNER_ACCENT)
        c.blend(sdf_rounded_rect(left + 30, y + 1, left + 30 + length, y + 7, 3),
                (left + 28, y - 1, left + 32 + length, y + 9), BANNER_INK)

    # The program's name, turned to read from bottom to top, with a soft
    # shadow under it.
    scale = 14
    name = "Namvoro!"
    name_height = text_length(name) * scale
    name_left = (w - FONT_HEIGHT * scale) // 2
    name_top = 262 + (880 - 262 - name_height) // 2
    sdf, box = text_sdf(name, scale, name_left, name_top, upright=False, radius=3.0)
    c.blend(sdf_shifted(sdf, 4, 5), grown(box, 14), BANNER_SHADOW, 0.45, softness=7.0)
    c.blend(sdf, grown(box, 2), BANNER_WHITE)

    # The version, upright and smaller, near the bottom.
    scale = 6
    version = "V3.0"
    version_left = (w - text_length(version) * scale) // 2
    version_top = h - 40 - FONT_HEIGHT * scale
    sdf, box = text_sdf(version, scale, version_left, version_top, radius=1.2)
    c.blend(sdf_shifted(sdf, 2, 3), grown(box, 8), BANNER_SHADOW, 0.35, softness=4.0)
    c.blend(sdf, grown(box, 2), BANNER_SOFT_TEXT)

    # A thin light line along the right edge, where the dialog's text begins.
    c.blend(sdf_rounded_rect(w - 2, 0, w, h, 0), (w - 3, 0, w, h), BANNER_WHITE, 0.18)
    return c


def write_png(canvas, name):
    path = os.path.join(HERE, name + ".png")
    with open(path, "wb") as handle:
        handle.write(canvas.to_png())


def main():
    write(draw_drop_picture(), "drop_picture")
    write(draw_icon32(), "icon32")
    write(draw_icon16(), "icon16")
    write(draw_link_cursor(), "link_cursor")
    write_png(draw_banner(), "banner")


if __name__ == "__main__":
    main()
