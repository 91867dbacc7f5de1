#!/usr/bin/env python3
"""Draws the program's bitmaps and icon into resources/art/: the control-bar button glyphs, the
splash logo and the program icon. Every file is a 16-colour picture (4 bits per pixel) in the
standard 16-colour palette. Output is deterministic; run it again after changing a drawing.

    python3 tools/rc/make_artwork.py [output-directory]
"""

import os
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DRED, DGREEN, OLIVE, NAVY, PURPLE, TEAL, LGREY = range(8)
DGREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# A 5 x 7 pixel font with the letters the drawings need.
FONT = {
    'S': [".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'o': [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    'r': [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    'v': [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'i': ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    'k': ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    'e': [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    'c': [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    'g': [".....", ".####", "#...#", "#...#", ".####", "....#", ".###."],
    'a': [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    'm': [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    ' ': [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.px = [[background] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, corners inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            for w in range(width):
                self.set(x0 + w, y0, c)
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
        """Filled polygon by scan lines (even-odd rule on pixel centres)."""
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            cy = y + 0.5
            xs = []
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                if (ya <= cy < yb) or (yb <= cy < ya):
                    xs.append(xa + (cy - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1]))):
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1, spacing=1):
        for ch in s:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '#':
                        self.rect(x + gx * scale, y + gy * scale,
                                  x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += (5 + spacing) * scale
        return x

    def rows(self):
        return self.px


def pack4(row):
    """One row as 4-bit pixels, high nibble first, padded to a multiple of 4 bytes."""
    data = bytearray()
    for i in range(0, len(row), 2):
        hi = row[i]
        lo = row[i + 1] if i + 1 < len(row) else 0
        data.append((hi << 4) | lo)
    while len(data) % 4:
        data.append(0)
    return bytes(data)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def bmp_bytes(canvas):
    pixels = b"".join(pack4(r) for r in reversed(canvas.rows()))  # bottom-up
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 4, 0, len(pixels),
                       2835, 2835, 16, 0)
    return header + info + palette_bytes() + pixels


def ico_bytes(canvas, transparent):
    """A one-image icon; pixels of the transparent colour are masked out."""
    rows = canvas.rows()
    xor = b"".join(pack4([0 if p == transparent else p for p in r]) for r in reversed(rows))
    mask = bytearray()
    for r in reversed(rows):
        line = bytearray((canvas.width + 7) // 8)
        for x, p in enumerate(r):
            if p == transparent:
                line[x // 8] |= 0x80 >> (x % 8)
        while len(line) % 4:
            line.append(0)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 4, 0,
                       len(xor) + len(mask), 0, 0, 16, 0)
    image = info + palette_bytes() + xor + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------------------------
# Drawings. Button glyphs are 20 x 20 pixels on the button face colour.

SIZE = 20


def glyph():
    return Canvas(SIZE, SIZE, LGREY)


def chip(c, x0, y0, x1, y1, body=DGREY):
    """A dual-in-line chip: body with a notch and pins on the left and right edges."""
    c.rect(x0 + 2, y0, x1 - 2, y1, body)
    c.frame(x0 + 2, y0, x1 - 2, y1, BLACK)
    mid = (x0 + x1) // 2
    c.set(mid, y0 + 1, BLACK)
    c.set(mid - 1, y0 + 1, BLACK)
    c.set(mid + 1, y0 + 1, BLACK)
    for y in range(y0 + 2, y1 - 1, 3):
        c.rect(x0, y, x0 + 1, y + 1, WHITE)
        c.rect(x1 - 1, y, x1, y + 1, WHITE)


def page(c, x0, y0, x1, y1):
    """A sheet of paper with a folded corner."""
    c.rect(x0, y0, x1, y1, WHITE)
    c.frame(x0, y0, x1, y1, BLACK)
    for i in range(4):
        c.line(x1 - 3 + i, y0, x1, y0 + 3 - i, LGREY)
    c.line(x1 - 4, y0, x1 - 4, y0 + 4, BLACK)
    c.line(x1 - 4, y0 + 4, x1, y0 + 4, BLACK)
    c.line(x1 - 4, y0, x1, y0 + 4, BLACK)


def arrow_down(c, x, y0, y1, col):
    c.rect(x - 1, y0, x + 1, y1 - 3, col)
    c.polygon([(x - 4, y1 - 3), (x + 5, y1 - 3), (x + 1, y1 + 1), (x, y1 + 1)], col)


def arrow_up(c, x, y0, y1, col):
    c.rect(x - 1, y0 + 3, x + 1, y1, col)
    c.polygon([(x - 4, y0 + 4), (x + 5, y0 + 4), (x + 1, y0), (x, y0)], col)


def draw_select_device():
    c = glyph()
    chip(c, 3, 3, 16, 16)
    c.rect(7, 7, 12, 12, NAVY)
    return c


def draw_open_file():
    c = glyph()
    # Back of the folder with its tab, then the open front flap.
    c.rect(2, 5, 7, 6, OLIVE)
    c.rect(2, 6, 15, 16, OLIVE)
    c.frame(2, 6, 15, 16, BLACK)
    c.polygon([(4, 9), (19, 9), (16, 17), (1, 17)], YELLOW)
    c.line(4, 9, 18, 9, BLACK)
    c.line(18, 9, 16, 16, BLACK)
    c.line(1, 16, 16, 16, BLACK)
    c.line(4, 9, 1, 16, BLACK)
    return c


def draw_load_profile():
    c = glyph()
    page(c, 4, 2, 15, 17)
    for y in (7, 10, 13):
        c.line(6, y, 12, y, BLUE)
    c.rect(6, 4, 8, 5, RED)
    return c


def draw_save_ram():
    c = glyph()
    # A diskette: body, shutter and label.
    c.rect(3, 3, 16, 16, NAVY)
    c.frame(3, 3, 16, 16, BLACK)
    c.rect(6, 3, 13, 8, LGREY)
    c.rect(10, 4, 11, 7, NAVY)
    c.rect(5, 11, 14, 16, WHITE)
    c.line(6, 13, 13, 13, DGREY)
    return c


def draw_append():
    c = glyph()
    page(c, 2, 2, 12, 16)
    for y in (7, 10):
        c.line(4, y, 9, y, DGREY)
    c.rect(13, 8, 15, 18, DGREEN)
    c.rect(9, 12, 19, 14, DGREEN)
    return c


def draw_program():
    c = glyph()
    chip(c, 3, 9, 16, 18)
    arrow_down(c, 9, 1, 8, RED)
    return c


def draw_verify():
    c = glyph()
    for i in range(3):
        c.line(3, 10 + i, 7, 14 + i, DGREEN)
        c.line(7, 14 + i, 16, 3 + i, DGREEN)
    return c


def draw_load_master():
    c = glyph()
    chip(c, 3, 9, 16, 18)
    arrow_up(c, 9, 0, 8, BLUE)
    return c


def draw_blank_check():
    c = glyph()
    chip(c, 3, 3, 16, 16, body=WHITE)
    return c


def draw_checksum():
    c = glyph()
    # A summation sign.
    c.rect(4, 3, 15, 4, BLACK)
    c.rect(4, 15, 15, 16, BLACK)
    c.rect(14, 5, 15, 5, BLACK)
    c.rect(14, 14, 15, 14, BLACK)
    for i in range(5):
        c.rect(5 + i, 5 + i, 6 + i, 5 + i, BLACK)
        c.rect(5 + i, 14 - i, 6 + i, 14 - i, BLACK)
    return c


def draw_signature():
    c = glyph()
    c.line(2, 16, 17, 16, DGREY)
    pts = [(2, 13), (4, 7), (6, 13), (8, 8), (10, 12), (12, 6), (14, 12), (17, 10)]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        c.line(xa, ya, xb, yb, NAVY)
    return c


def draw_abort():
    c = glyph()
    oct_pts = [(6, 1), (14, 1), (19, 6), (19, 14), (14, 19), (6, 19), (1, 14), (1, 6)]
    c.polygon(oct_pts, RED)
    c.rect(5, 9, 15, 11, WHITE)
    return c


def draw_logo():
    c = Canvas(323, 200, NAVY)
    c.frame(0, 0, 322, 199, CYAN)
    c.frame(3, 3, 319, 196, TEAL)
    # The name in large pixel letters, with a shadow.
    name = "Sorvik"
    scale = 7
    width = len(name) * 6 * scale - scale
    x = (323 - width) // 2
    c.text(x + 3, 33, name, BLACK, scale=scale)
    c.text(x, 30, name, YELLOW, scale=scale)
    # A row of chips in a socket strip.
    c.rect(40, 100, 282, 132, DGREY)
    c.frame(40, 100, 282, 132, BLACK)
    for i in range(5):
        x0 = 52 + i * 46
        c.rect(x0 + 3, 106, x0 + 31, 126, BLACK)
        c.rect(x0 + 15, 106, x0 + 19, 108, DGREY)
        for y in range(109, 125, 4):
            c.rect(x0, y, x0 + 2, y + 1, WHITE)
            c.rect(x0 + 32, y, x0 + 34, y + 1, WHITE)
        c.rect(x0 + 8, 114, x0 + 26, 117, GREEN if i == 2 else LGREY)
    sub = "Device Programmer"
    scale = 2
    width = len(sub) * 6 * scale - scale
    c.text((323 - width) // 2, 152, sub, WHITE, scale=scale)
    return c


def draw_icon():
    c = Canvas(32, 32, MAGENTA)  # magenta marks the transparent area
    c.rect(6, 2, 25, 29, DGREY)
    c.frame(6, 2, 25, 29, BLACK)
    c.rect(14, 3, 17, 4, BLACK)
    for y in range(5, 28, 4):
        c.rect(2, y, 5, y + 1, LGREY)
        c.rect(26, y, 29, y + 1, LGREY)
    c.text(11, 8, "S", YELLOW, scale=2)
    return c


BUTTONS = {
    "selectdevice.bmp": draw_select_device,
    "openfile.bmp": draw_open_file,
    "loadprofile.bmp": draw_load_profile,
    "saveram.bmp": draw_save_ram,
    "append.bmp": draw_append,
    "program.bmp": draw_program,
    "verify.bmp": draw_verify,
    "loadmaster.bmp": draw_load_master,
    "blankcheck.bmp": draw_blank_check,
    "checksum.bmp": draw_checksum,
    "signature.bmp": draw_signature,
    "abort.bmp": draw_abort,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "art")
    os.makedirs(out, exist_ok=True)
    files = {name: bmp_bytes(draw()) for name, draw in BUTTONS.items()}
    files["logo.bmp"] = bmp_bytes(draw_logo())
    files["dovrel.ico"] = ico_bytes(draw_icon(), MAGENTA)
    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
