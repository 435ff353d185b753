"""The level chunks' tileset: the kind of every tile id a chunk uses, written
as the external Tiled tileset chunks.tsx, and its picture chunks.png, one
small drawing per kind with its name (objects) or its letter (blocks).

The tile ids are fixed by the game: a "plain" cell's gid is the block kind of
the "tiles" section of gamedata.json, and a tile object's gid is the record id
in the section named like its object group ("ennemis", "boxes", "elements").
With the tileset starting at gid 1, gid g is tile g - 1 of the picture (row
(g - 1) // COLUMNS, column (g - 1) % COLUMNS). Ids no kind names are left
transparent, so a designer sees at once that they mean nothing.

Everything here is deterministic (integer geometry, a built-in pixel font, no
fonts or image libraries of the machine), so the generator writes the same
bytes everywhere.
"""
import struct
import zlib

T = 64                  # tile side, pixels
COLUMNS, ROWS = 20, 16  # 320 tiles: every gid up to 320 has a place
NAME = "chunks"
TSX_NAME = "chunks.tsx"
PNG_NAME = "chunks.png"

# --------------------------------------------------------------------------
# the kinds

# Families: where a tile goes in a chunk, and the colour of its label.
PLAIN, ENEMIES, BOXES, ELEMENTS = "plain", "ennemis", "boxes", "elements"
LABEL_COLOURS = {ENEMIES: (150, 24, 24), ELEMENTS: (110, 70, 20), BOXES: (24, 110, 48)}


class Kind:
    def __init__(self, gid, kind, layer, label, draw):
        self.gid = gid        # the id the game reads (block kind or record id)
        self.kind = kind      # the tile's class in Tiled
        self.layer = layer    # the layer or object group it belongs in
        self.label = label    # lines of text on the picture (blocks: one letter)
        self.draw = draw      # draw(canvas, x0, y0, bottom): the drawing, above y0 + bottom


# --------------------------------------------------------------------------
# a small raster

class Canvas:
    """RGBA pixels, row-major, origin at the top left."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(width * height * 4)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            if len(c) == 4 and c[3] < 255:
                a = c[3]
                for k in range(3):
                    self.px[i + k] = (c[k] * a + self.px[i + k] * (255 - a)) // 255
                self.px[i + 3] = max(self.px[i + 3], a)
            else:
                self.px[i:i + 4] = bytes((c[0], c[1], c[2], 255))

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c, width=1):
        self.rect(x0, y0, x1, y0 + width, c)
        self.rect(x0, y1 - width, x1, y1, c)
        self.rect(x0, y0, x0 + width, y1, c)
        self.rect(x1 - width, y0, x1, y1, c)

    def ellipse(self, cx, cy, rx, ry, c, upper_only=False):
        """Fills the pixels whose centres lie in the ellipse centred at (cx, cy)."""
        for y in range(cy - ry, cy + ry + 1):
            if upper_only and y > cy:
                break
            for x in range(cx - rx, cx + rx + 1):
                dx, dy = x - cx, y - cy
                if dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry:
                    self.put(x, y, c)

    def circle(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        """A line of square dots `width` pixels wide (Bresenham)."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        lo = -(width // 2)
        while True:
            for oy in range(lo, lo + width):
                for ox in range(lo, lo + width):
                    self.put(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, c):
        """Fills a polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
                if (ay <= yc) != (by <= yc):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(int(xs[k] + 0.5), int(xs[k + 1] + 0.5)):
                    self.put(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            glyph = FONT.get(ch.upper(), FONT["?"])
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += (GLYPH_W + 1) * scale

    def png(self):
        raw = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw.extend(self.px[y * stride:(y + 1) * stride])

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


GLYPH_W, GLYPH_H = 5, 7
_FONT_ROWS = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .###.",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "####. ....# ....# .###. ....# ....# ####.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": "..##. .#... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ...#. .##..",
    "?": ".###. #...# ....# ...#. ..#.. ..... ..#..",
    "-": "..... ..... ..... ##### ..... ..... .....",
    ".": "..... ..... ..... ..... ..... .##.. .##..",
    " ": "..... ..... ..... ..... ..... ..... .....",
}
FONT = {ch: rows.split() for ch, rows in _FONT_ROWS.items()}


def text_width(s, scale=1):
    return (len(s) * (GLYPH_W + 1) - 1) * scale


# --------------------------------------------------------------------------
# colours

BLACK = (20, 20, 20)
WHITE = (255, 255, 255)
SKIN = (232, 188, 148)
DARK = (45, 45, 50)
STEEL = (110, 115, 125)
LIGHT_STEEL = (175, 182, 192)
BRASS = (214, 170, 60)
RED = (215, 35, 30)
YELLOW = (250, 215, 40)


# --------------------------------------------------------------------------
# blocks: opaque squares that tile into ground, with a letter in the corner

def _specks(cv, x0, y0, colour, spots):
    for (x, y, r) in spots:
        cv.circle(x0 + x, y0 + y, r, colour)


def draw_ground(cv, x0, y0, _bottom):
    cv.rect(x0, y0, x0 + T, y0 + T, (132, 86, 46))
    _specks(cv, x0, y0, (104, 66, 34), [(14, 44, 3), (40, 20, 2), (52, 48, 3), (28, 30, 2), (46, 34, 1),
                                        (8, 56, 2), (22, 54, 1), (56, 12, 2), (34, 58, 2)])
    _specks(cv, x0, y0, (168, 124, 84), [(22, 38, 2), (48, 26, 2), (36, 46, 1), (10, 28, 1), (58, 38, 1)])
    cv.frame(x0, y0, x0 + T, y0 + T, (96, 60, 30))


def draw_rock(cv, x0, y0, _bottom):
    cv.rect(x0, y0, x0 + T, y0 + T, (96, 96, 102))
    for (cx, cy, rx, ry) in [(20, 22, 14, 11), (46, 20, 12, 10), (16, 48, 11, 10), (42, 46, 15, 12)]:
        cv.ellipse(x0 + cx, y0 + cy, rx, ry, (70, 70, 76))
        cv.ellipse(x0 + cx - 1, y0 + cy - 1, rx - 2, ry - 2, (146, 146, 152))
        cv.ellipse(x0 + cx - 3, y0 + cy - 3, rx // 3, ry // 3, (178, 178, 184))
    cv.line(x0 + 30, y0 + 34, x0 + 36, y0 + 40, (60, 60, 66), 2)
    cv.frame(x0, y0, x0 + T, y0 + T, (60, 60, 66))


def draw_metal(cv, x0, y0, _bottom):
    cv.rect(x0, y0, x0 + T, y0 + T, (84, 106, 136))
    cv.rect(x0, y0, x0 + T, y0 + 4, (150, 172, 200))          # lit top edge
    cv.rect(x0, y0, x0 + 4, y0 + T, (130, 152, 182))          # lit left edge
    cv.rect(x0, y0 + T - 4, x0 + T, y0 + T, (44, 58, 82))     # shaded bottom edge
    cv.rect(x0 + T - 4, y0, x0 + T, y0 + T, (54, 70, 96))     # shaded right edge
    cv.line(x0 + 12, y0 + 52, x0 + 52, y0 + 12, (118, 140, 170), 4)  # sheen
    for (x, y) in [(11, 11), (52, 11), (11, 52), (52, 52)]:
        cv.circle(x0 + x, y0 + y, 3, (36, 48, 70))
        cv.circle(x0 + x - 1, y0 + y - 1, 1, (200, 212, 228))


def draw_crate_block(cv, x0, y0, _bottom):
    cv.rect(x0, y0, x0 + T, y0 + T, (186, 136, 74))
    for y in (20, 42):
        cv.rect(x0 + 6, y0 + y, x0 + T - 6, y0 + y + 1, (150, 104, 52))   # plank joints
    cv.line(x0 + 8, y0 + 56, x0 + 56, y0 + 8, (146, 100, 48), 6)          # brace
    cv.frame(x0, y0, x0 + T, y0 + T, (132, 88, 40), 6)
    cv.frame(x0, y0, x0 + T, y0 + T, (92, 60, 26), 1)
    for (x, y) in [(3, 3), (60, 3), (3, 60), (60, 60)]:
        cv.circle(x0 + x, y0 + y, 1, (70, 70, 70))


# --------------------------------------------------------------------------
# enemies, elements, boxes: drawings on a transparent ground, name below

def _soldier(cv, x, y, uniform, trousers, helmet, body_w=12):
    """A soldier facing right, feet on y + 44; returns the hand's position."""
    half = body_w // 2
    cv.rect(x + 30 - half, y + 34, x + 29, y + 44, trousers)           # legs
    cv.rect(x + 31, y + 34, x + 30 + half, y + 44, trousers)
    cv.rect(x + 30 - half - 1, y + 42, x + 29, y + 45, BLACK)           # boots
    cv.rect(x + 31, y + 42, x + 31 + half, y + 45, BLACK)
    cv.rect(x + 30 - half, y + 17, x + 30 + half, y + 35, uniform)      # body
    cv.rect(x + 30 - half, y + 31, x + 30 + half, y + 33, BLACK)        # belt
    cv.circle(x + 30, y + 11, 6, SKIN)                                  # head
    cv.ellipse(x + 30, y + 8, 8, 6, helmet, upper_only=True)            # helmet
    cv.rect(x + 22, y + 8, x + 39, y + 10, helmet)
    cv.put(x + 33, y + 11, BLACK)                                       # eye
    return x + 30 + half, y + 23


def draw_soldier(cv, x, y, _bottom):
    hx, hy = _soldier(cv, x, y, (84, 122, 62), (56, 78, 44), (58, 86, 40))
    cv.rect(hx - 4, hy, hx + 6, hy + 3, (84, 122, 62))                  # arm
    cv.rect(hx + 2, hy - 2, hx + 20, hy + 1, DARK)                      # rifle
    cv.rect(hx + 2, hy + 1, hx + 5, hy + 5, DARK)


def draw_heavy_soldier(cv, x, y, _bottom):
    hx, hy = _soldier(cv, x, y, (70, 84, 62), (48, 56, 44), (44, 52, 40), body_w=18)
    cv.rect(x + 19, y + 17, x + 41, y + 22, (52, 62, 46))               # armour
    cv.rect(hx - 4, hy, hx + 4, hy + 4, (70, 84, 62))
    cv.rect(hx, hy - 3, hx + 23, hy + 2, DARK)                          # machine gun
    cv.rect(hx + 5, hy + 2, hx + 10, hy + 9, DARK)                      # magazine
    cv.rect(hx + 19, hy - 4, hx + 23, hy - 3, DARK)


def draw_grenadier(cv, x, y, _bottom):
    _soldier(cv, x, y, (150, 132, 84), (104, 92, 58), (96, 84, 50))
    cv.line(x + 35, y + 19, x + 44, y + 8, (150, 132, 84), 3)           # raised arm
    cv.circle(x + 46, y + 5, 5, (52, 82, 40))                           # grenade
    cv.rect(x + 45, y - 1 + 1, x + 48, y + 2, DARK)
    cv.put(x + 48, y + 3, (120, 160, 90))


def draw_walker(cv, x, y, _bottom):
    body, dark = (150, 152, 164), (72, 74, 86)
    cv.line(x + 22, y + 28, x + 14, y + 43, dark, 4)                     # legs
    cv.line(x + 40, y + 28, x + 48, y + 43, dark, 4)
    cv.rect(x + 9, y + 42, x + 21, y + 46, BLACK)                        # feet
    cv.rect(x + 43, y + 42, x + 55, y + 46, BLACK)
    cv.rect(x + 14, y + 8, x + 48, y + 30, body)                         # hull
    cv.frame(x + 14, y + 8, x + 48, y + 30, dark, 2)
    cv.rect(x + 22, y + 13, x + 44, y + 19, RED)                         # visor
    cv.rect(x + 36, y + 14, x + 41, y + 17, (255, 170, 160))
    cv.rect(x + 48, y + 21, x + 60, y + 25, dark)                        # laser
    cv.circle(x + 25, y + 28, 3, dark)
    cv.circle(x + 39, y + 28, 3, dark)


def draw_drone(cv, x, y, _bottom):
    body, dark = (124, 92, 166), (70, 48, 100)
    cv.line(x + 16, y + 18, x + 26, y + 24, dark, 3)                     # arms
    cv.line(x + 48, y + 18, x + 38, y + 24, dark, 3)
    for cx in (14, 50):
        cv.rect(x + cx - 1, y + 12, x + cx + 2, y + 19, dark)            # masts
        cv.ellipse(x + cx, y + 12, 11, 2, (200, 200, 210))               # rotors
    cv.ellipse(x + 32, y + 28, 15, 8, dark)
    cv.ellipse(x + 32, y + 27, 13, 6, body)
    cv.circle(x + 36, y + 28, 3, RED)
    cv.line(x + 24, y + 35, x + 20, y + 42, dark, 2)                     # legs
    cv.line(x + 40, y + 35, x + 44, y + 42, dark, 2)


def draw_kamikaze(cv, x, y, _bottom):
    _soldier(cv, x - 6, y, (150, 40, 40), (90, 30, 30), (200, 30, 30))
    cv.rect(x + 16, y + 8, x + 20, y + 11, (200, 30, 30))                # bandana tails
    cv.circle(x + 42, y + 30, 9, BLACK)                                  # bomb
    cv.circle(x + 39, y + 27, 2, (110, 110, 110))
    cv.line(x + 46, y + 22, x + 51, y + 14, (140, 110, 70), 2)           # fuse
    cv.polygon([(x + 52, y + 6), (x + 55, y + 12), (x + 61, y + 13), (x + 56, y + 16), (x + 57, y + 22),
                (x + 52, y + 18), (x + 47, y + 21), (x + 49, y + 15), (x + 45, y + 11), (x + 50, y + 11)],
               (255, 150, 20))
    cv.circle(x + 52, y + 14, 2, YELLOW)


def _wood_box(cv, x0, y0, x1, y1, face, rim, dark):
    cv.rect(x0, y0, x1, y1, face)
    cv.line(x0 + 3, y0 + 3, x1 - 4, y1 - 4, rim, 4)
    cv.line(x0 + 3, y1 - 4, x1 - 4, y0 + 3, rim, 4)
    cv.frame(x0, y0, x1, y1, rim, 4)
    cv.frame(x0, y0, x1, y1, dark, 1)


def draw_crate(cv, x, y, bottom):
    _wood_box(cv, x + 12, y + bottom - 40, x + 52, y + bottom - 1, (190, 140, 78), (140, 94, 46), (90, 58, 24))


def draw_plank(cv, x, y, bottom):
    top = y + bottom - 14
    cv.polygon([(x + 3, top + 4), (x + 60, top - 4), (x + 61, top + 4), (x + 4, top + 12)], (92, 62, 30))
    cv.polygon([(x + 3, top + 3), (x + 60, top - 5), (x + 60, top + 2), (x + 3, top + 10)], (218, 182, 120))
    cv.line(x + 8, top + 6, x + 52, top, (180, 142, 86), 1)              # grain
    for nx in (8, 55):
        cv.circle(x + nx, top + (6 if nx < 30 else 0), 1, DARK)          # nails
    cv.rect(x + 8, top + 10, x + 12, y + bottom - 1, (150, 110, 60))     # trestles
    cv.rect(x + 50, top + 4, x + 54, y + bottom - 1, (150, 110, 60))


def draw_barrel(cv, x, y, bottom):
    x0, x1, y0, y1 = x + 18, x + 46, y + bottom - 42, y + bottom - 1
    cv.rect(x0, y0 + 3, x1, y1 - 3, (206, 40, 30))
    cv.ellipse(x + 32, y1 - 3, 14, 3, (150, 26, 20))
    cv.ellipse(x + 32, y0 + 3, 14, 3, (240, 90, 70))
    cv.ellipse(x + 32, y0 + 3, 10, 2, (150, 26, 20))
    for by in (y0 + 10, y1 - 9):
        cv.rect(x0, by, x1, by + 2, (120, 20, 16))                       # hoops
    cv.rect(x0 + 3, y0 + 7, x0 + 6, y1 - 6, (236, 96, 80))               # shine
    cx, cy = x + 33, y0 + 22
    cv.polygon([(cx, cy - 8), (cx + 9, cy + 7), (cx - 9, cy + 7)], BLACK)  # warning sign
    cv.polygon([(cx, cy - 5), (cx + 6, cy + 5), (cx - 6, cy + 5)], YELLOW)
    cv.rect(cx, cy - 2, cx + 1, cy + 2, BLACK)
    cv.put(cx, cy + 3, BLACK)


def draw_mine(cv, x, y, bottom):
    base = y + bottom - 3
    cv.rect(x + 12, base, x + 52, base + 2, (70, 60, 40))                # buried rim
    for sx in (-12, -6, 0, 6, 12):
        cv.line(x + 32 + sx, base - 12, x + 32 + sx * 2, base - 19, DARK, 2)  # prongs
    cv.ellipse(x + 32, base, 17, 13, (62, 64, 60), upper_only=True)
    cv.ellipse(x + 30, base - 4, 9, 5, (98, 100, 94), upper_only=True)
    cv.circle(x + 32, base - 14, 3, RED)                                 # trigger light
    cv.put(x + 31, base - 15, (255, 180, 170))
    cv.rect(x + 14, base - 2, x + 50, base, BLACK)


def draw_metal_crate(cv, x, y, bottom):
    x0, y0, x1, y1 = x + 12, y + bottom - 40, x + 52, y + bottom - 1
    cv.rect(x0, y0, x1, y1, (136, 150, 166))
    cv.rect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, (112, 126, 142))
    cv.rect(x0, y0 + 17, x1, y0 + 22, (96, 110, 126))                    # band
    cv.frame(x0, y0, x1, y1, (70, 84, 100), 2)
    for (rx, ry) in [(x0 + 4, y0 + 4), (x1 - 5, y0 + 4), (x0 + 4, y1 - 5), (x1 - 5, y1 - 5)]:
        cv.circle(rx, ry, 1, (214, 222, 232))


def _supply_box(cv, x, y, bottom):
    """The pickup crate every box kind shares; returns the centre of its panel."""
    x0, y0, x1, y1 = x + 8, y + bottom - 38, x + 56, y + bottom - 1
    cv.rect(x0, y0, x1, y1, (96, 112, 58))
    cv.rect(x0, y0, x1, y0 + 5, (124, 142, 76))                         # lid
    cv.frame(x0, y0, x1, y1, (56, 66, 32), 2)
    cv.rect(x0 + 9, y0 + 8, x1 - 9, y1 - 4, (236, 236, 224))           # panel
    cv.frame(x0 + 9, y0 + 8, x1 - 9, y1 - 4, (56, 66, 32), 1)
    return (x0 + x1) // 2, (y0 + 8 + y1 - 4) // 2


def draw_box_life(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.circle(cx - 5, cy - 3, 5, RED)
    cv.circle(cx + 5, cy - 3, 5, RED)
    cv.polygon([(cx - 10, cy - 2), (cx + 11, cy - 2), (cx, cy + 10)], RED)


def draw_box_ammo(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    for bx in (cx - 9, cx - 1, cx + 7):
        cv.rect(bx, cy - 4, bx + 5, cy + 10, BRASS)
        cv.ellipse(bx + 2, cy - 5, 2, 5, (184, 100, 50), upper_only=True)
        cv.rect(bx, cy + 8, bx + 5, cy + 10, (150, 116, 40))


def draw_box_vehicle(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.circle(cx, cy, 10, BLACK)
    cv.circle(cx, cy, 5, (170, 170, 175))
    cv.circle(cx, cy, 2, DARK)
    for (dx, dy) in [(0, -8), (0, 8), (-8, 0), (8, 0)]:
        cv.put(cx + dx, cy + dy, (110, 110, 110))


def draw_box_weapon(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.text(cx - GLYPH_W + 1, cy - GLYPH_H + 1, "?", (170, 30, 30), 2)


def draw_box_gun(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.rect(cx - 9, cy - 6, cx + 10, cy - 1, DARK)                     # slide
    cv.rect(cx - 9, cy - 1, cx - 3, cy + 10, DARK)                     # grip
    cv.rect(cx - 3, cy - 1, cx, cy + 3, DARK)                          # trigger guard


def draw_box_kalash(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.rect(cx - 12, cy - 4, cx + 13, cy, DARK)                        # barrel and body
    cv.rect(cx - 15, cy - 4, cx - 9, cy + 4, (130, 80, 40))            # stock
    cv.polygon([(cx - 1, cy), (cx + 4, cy), (cx + 6, cy + 9), (cx + 2, cy + 10)], DARK)  # magazine
    cv.rect(cx + 5, cy - 3, cx + 9, cy + 1, (130, 80, 40))             # hand guard


def draw_box_pompe(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.rect(cx - 10, cy - 4, cx + 15, cy - 1, DARK)                    # barrel
    cv.rect(cx - 10, cy - 1, cx + 9, cy + 1, DARK)                     # magazine tube
    cv.rect(cx + 2, cy - 2, cx + 9, cy + 3, (130, 80, 40))             # pump
    cv.polygon([(cx - 10, cy - 4), (cx - 10, cy + 2), (cx - 16, cy + 7), (cx - 16, cy + 2)], (130, 80, 40))


def draw_box_gatline(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    for dy in (-5, -1, 3):
        cv.rect(cx - 2, cy + dy, cx + 15, cy + dy + 2, DARK)           # barrels
    cv.rect(cx - 12, cy - 7, cx - 1, cy + 7, STEEL)                    # housing
    cv.rect(cx - 9, cy + 7, cx - 5, cy + 10, DARK)                     # handle
    cv.frame(cx - 12, cy - 7, cx - 1, cy + 7, DARK, 1)


def draw_box_grenade_launcher(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.rect(cx - 12, cy - 6, cx + 6, cy + 1, DARK)                     # tube
    cv.rect(cx - 9, cy + 1, cx - 5, cy + 8, DARK)                      # grip
    cv.ellipse(cx + 10, cy - 2, 4, 5, (52, 82, 40))                    # round
    cv.rect(cx + 6, cy - 5, cx + 8, cy + 2, BRASS)


def draw_box_rocket(cv, x, y, bottom):
    cx, cy = _supply_box(cv, x, y, bottom)
    cv.rect(cx - 8, cy - 2, cx + 7, cy + 3, (190, 190, 196))           # body
    cv.polygon([(cx + 7, cy - 3), (cx + 15, cy), (cx + 7, cy + 3)], RED)  # nose
    cv.polygon([(cx - 8, cy - 2), (cx - 12, cy - 7), (cx - 4, cy - 2)], RED)  # fins
    cv.polygon([(cx - 8, cy + 3), (cx - 12, cy + 8), (cx - 4, cy + 3)], RED)
    cv.polygon([(cx - 9, cy - 1), (cx - 16, cy), (cx - 9, cy + 2)], (255, 160, 30))  # flame


KINDS = [
    # blocks of the "plain" layer (gid = block kind of the "tiles" section)
    Kind(1, "ground", PLAIN, ["G"], draw_ground),
    Kind(2, "rock", PLAIN, ["R"], draw_rock),
    Kind(3, "metal", PLAIN, ["M"], draw_metal),
    Kind(4, "crate_block", PLAIN, ["C"], draw_crate_block),
    # tile objects of the "ennemis" group (gid = record id of the "ennemis" section)
    Kind(101, "soldier", ENEMIES, ["SOLDIER"], draw_soldier),
    Kind(102, "heavy_soldier", ENEMIES, ["HEAVY"], draw_heavy_soldier),
    Kind(103, "grenadier", ENEMIES, ["GRENADIER"], draw_grenadier),
    Kind(111, "walker", ENEMIES, ["WALKER"], draw_walker),
    Kind(121, "drone", ENEMIES, ["DRONE"], draw_drone),
    Kind(131, "kamikaze", ENEMIES, ["KAMIKAZE"], draw_kamikaze),
    # tile objects of the "elements" group
    Kind(201, "crate", ELEMENTS, ["CRATE"], draw_crate),
    Kind(202, "plank", ELEMENTS, ["PLANK"], draw_plank),
    Kind(203, "barrel", ELEMENTS, ["BARREL"], draw_barrel),
    Kind(204, "mine", ELEMENTS, ["MINE"], draw_mine),
    Kind(205, "metal_crate", ELEMENTS, ["METAL", "CRATE"], draw_metal_crate),
    # tile objects of the "boxes" group (304 becomes one of 305 to 310 when placed)
    Kind(301, "box_life", BOXES, ["LIFE"], draw_box_life),
    Kind(302, "box_ammo", BOXES, ["AMMO"], draw_box_ammo),
    Kind(303, "box_vehicle", BOXES, ["VEHICLE"], draw_box_vehicle),
    Kind(304, "box_weapon", BOXES, ["ANY", "WEAPON"], draw_box_weapon),
    Kind(305, "box_gun", BOXES, ["GUN"], draw_box_gun),
    Kind(306, "box_kalash", BOXES, ["KALASH"], draw_box_kalash),
    Kind(307, "box_pompe", BOXES, ["POMPE"], draw_box_pompe),
    Kind(308, "box_gatline", BOXES, ["GATLINE"], draw_box_gatline),
    Kind(309, "box_grenade_launcher", BOXES, ["GRENADE", "LAUNCHER"], draw_box_grenade_launcher),
    Kind(310, "box_rocket", BOXES, ["ROCKET"], draw_box_rocket),
]

LINE_H = GLYPH_H + 2  # a label line: the glyphs and a pixel above and below


def draw_tile(cv, kind):
    x0 = ((kind.gid - 1) % COLUMNS) * T
    y0 = ((kind.gid - 1) // COLUMNS) * T
    if kind.layer == PLAIN:
        kind.draw(cv, x0, y0, T)
        # the letter, twice the font's size, on a dark square in the top-left corner
        cv.rect(x0 + 2, y0 + 2, x0 + 2 + 2 * GLYPH_W + 4, y0 + 2 + 2 * GLYPH_H + 4, (0, 0, 0, 170))
        cv.text(x0 + 4, y0 + 4, kind.label[0], WHITE, 2)
        return
    bottom = T - LINE_H * len(kind.label) - 1
    kind.draw(cv, x0, y0, bottom)
    top = y0 + bottom + 1
    cv.rect(x0, top, x0 + T, y0 + T, LABEL_COLOURS[kind.layer])
    for i, line in enumerate(kind.label):
        width = text_width(line)
        cv.text(x0 + (T - width + 1) // 2, top + 1 + i * LINE_H, line, WHITE)


def picture_png():
    cv = Canvas(COLUMNS * T, ROWS * T)
    for kind in KINDS:
        draw_tile(cv, kind)
    return cv.png()


def tsx():
    """The external tileset every chunk names, as Tiled 1.10 writes it (the
    class of a tile is its "type" attribute, which Tiled 1.9 also reads); the
    "kind" property repeats it for tools that read properties only."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<tileset version="1.10" tiledversion="1.10.2" name="%s" tilewidth="%d" tileheight="%d" '
           'tilecount="%d" columns="%d">' % (NAME, T, T, COLUMNS * ROWS, COLUMNS),
           ' <image source="%s" width="%d" height="%d"/>' % (PNG_NAME, COLUMNS * T, ROWS * T)]
    for kind in KINDS:
        out.append(' <tile id="%d" type="%s">' % (kind.gid - 1, kind.kind))
        out.append('  <properties>')
        out.append('   <property name="gid" type="int" value="%d"/>' % kind.gid)
        out.append('   <property name="kind" value="%s"/>' % kind.kind)
        out.append('   <property name="layer" value="%s"/>' % kind.layer)
        out.append('  </properties>')
        out.append(' </tile>')
    out.append('</tileset>')
    return "\n".join(out) + "\n"


def tmx_reference():
    """The line a chunk names its tileset with."""
    return ' <tileset firstgid="1" source="%s"/>' % TSX_NAME
