#!/usr/bin/env python3
"""Draws the check-box states of the soft list views, bitmap 123 of the
designer: two images of 16x16 side by side (32x16, 16 colours), magenta
(0xFF00FF) where the list shows through. Image 0 is the empty box (state 1),
image 1 the ticked box (state 2).
Run it once after changing a drawing (the build does not run it):
    python3 tools/makechecks.py            (from qvsdo)
    python3 tools/makechecks.py --sheet x.png   also writes an enlarged view
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "..", "scripts"))
from bitmap16 import BLACK, GREY, MAGENTA, SILVER, WHITE, Canvas, enlarged, write_bmp, write_png  # noqa: E402

W, H = 16, 16


def box(c):
    # A sunken 13x13 box, as the system draws a check box.
    c.rect(2, 2, 14, 14, WHITE)
    c.line(1, 1, 14, 1, GREY)
    c.line(1, 1, 1, 14, GREY)
    c.line(2, 2, 13, 2, BLACK)
    c.line(2, 2, 2, 13, BLACK)
    c.line(1, 15, 15, 15, WHITE)
    c.line(15, 1, 15, 15, WHITE)
    c.line(2, 14, 14, 14, SILVER)
    c.line(14, 2, 14, 14, SILVER)


def unchecked(c):
    box(c)


def checked(c):
    box(c)
    # The tick: three pixels thick, down then up.
    for dy in range(3):
        c.line(4, 7 + dy, 6, 9 + dy, BLACK)
        c.line(6, 9 + dy, 11, 4 + dy, BLACK)


DRAWINGS = [unchecked, checked]


def main():
    strip = [[] for _ in range(H)]
    for draw in DRAWINGS:
        c = Canvas(W, H, MAGENTA)
        draw(c)
        for y in range(H):
            strip[y] += c.px[y]
    write_bmp(os.path.join(ROOT, "bitmaps", "qvsdochk.bmp"), strip)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        write_png(sys.argv[2], enlarged(strip, 8))


if __name__ == "__main__":
    main()
