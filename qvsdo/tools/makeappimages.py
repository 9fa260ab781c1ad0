#!/usr/bin/env python3
"""Draws the images of the application chooser's list, bitmap 28603 of the
designer: one image of 16x16 (16 colours), magenta (0xFF00FF) where the list
shows through. Image 0 is an application: a page with a small flow chart.
Run it once after changing the drawing (the build does not run it):
    python3 tools/makeappimages.py            (from qvsdo)
    python3 tools/makeappimages.py --sheet x.png   also writes an enlarged view
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "..", "scripts"))
from bitmap16 import BLACK, GREY, MAGENTA, NAVY, TEAL, WHITE, YELLOW, Canvas, enlarged, write_bmp, write_png  # noqa: E402

W, H = 16, 16


def application(c):
    # The page, its folded corner and its shadow.
    c.rect(2, 1, 12, 14, WHITE)
    c.line(2, 1, 10, 1, BLACK)
    c.line(2, 1, 2, 14, BLACK)
    c.line(2, 14, 13, 14, BLACK)
    c.line(13, 4, 13, 14, BLACK)
    c.line(10, 1, 13, 4, BLACK)
    c.line(10, 1, 10, 4, GREY)
    c.line(10, 4, 13, 4, GREY)
    c.line(3, 15, 14, 15, GREY)
    c.line(14, 5, 14, 15, GREY)
    # Two blocks joined by a line, and a branch.
    c.rect(4, 4, 7, 6, NAVY)
    c.line(5, 7, 5, 9, BLACK)
    c.rect(4, 10, 7, 12, TEAL)
    c.line(8, 11, 9, 11, BLACK)
    c.rect(9, 9, 11, 12, YELLOW)
    c.line(9, 9, 11, 9, BLACK)
    c.line(9, 12, 11, 12, BLACK)


DRAWINGS = [application]


def main():
    strip = [[] for _ in range(H)]
    for draw in DRAWINGS:
        c = Canvas(W, H, MAGENTA)
        draw(c)
        for y in range(H):
            strip[y] += c.px[y]
    write_bmp(os.path.join(ROOT, "bitmaps", "qvsdoapp.bmp"), strip)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        write_png(sys.argv[2], enlarged(strip, 8))


if __name__ == "__main__":
    main()
