#!/usr/bin/env python3
"""Draws the designer's program icon "ZELICON" (32x32, 16 colours, written as
its two raw resources: the image, id 24002, and its group) and the maker's
logo "IDB_QUORVANELOGO" of the About box (208x84, 16 colours).
Run it once after changing a drawing (the build does not run it):
    python3 tools/makeart.py              (from designer/res)
    python3 tools/makeart.py --sheet x.png   also writes an enlarged view
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(RES, "..", "..", "scripts"))
from bitmap16 import (BLACK, BLUE, NAVY, PALETTE, SILVER, TEAL, WHITE, YELLOW, Canvas, enlarged,  # noqa: E402
                      write_bmp, write_png)

ICON_IMAGE_ID = 24002
TRANSPARENT = -1


def icon():
    """A small flow chart: a start block, a decision and two outcomes."""
    c = Canvas(32, 32, TRANSPARENT)
    c.line(15, 9, 15, 13, BLACK)
    c.line(8, 21, 8, 24, BLACK)
    c.line(23, 21, 23, 24, BLACK)
    c.line(8, 21, 23, 21, BLACK)
    c.rect(8, 1, 23, 9, BLUE)
    c.frame(8, 1, 23, 9, NAVY)
    c.poly([(15, 12), (22, 17), (15, 22), (8, 17)], YELLOW)
    c.line(15, 12, 22, 17, BLACK)
    c.line(22, 17, 15, 22, BLACK)
    c.line(15, 22, 8, 17, BLACK)
    c.line(8, 17, 15, 12, BLACK)
    for x0 in (2, 17):
        c.rect(x0, 24, x0 + 12, 30, TEAL)
        c.frame(x0, 24, x0 + 12, 30, NAVY)
    return c.px


def logo():
    """The maker's name over a sound wave."""
    c = Canvas(208, 84, WHITE)
    c.rect(0, 0, 207, 3, NAVY)
    c.rect(0, 80, 207, 83, NAVY)
    c.text("QUORVANE", 16, 12, NAVY, scale=6)
    heights = [3, 6, 10, 16, 22, 16, 10, 14, 20, 12, 6, 9, 18, 24, 18, 9, 5, 11, 15, 8, 4, 2]
    for i, h in enumerate(heights):
        x = 16 + i * 8
        c.rect(x, 62 - h // 2, x + 4, 62 + h // 2, TEAL if i % 2 else BLUE)
    return c.px


def icon_resources(px):
    """The icon image (a 4-bit DIB of twice the height, then the AND mask)
    and its group entry."""
    size = len(px)
    xor = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = [c if c != TRANSPARENT else BLACK for c in px[y]]
        xor += bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (1 if px[y][x] == TRANSPARENT else 0)
        mask += bits.to_bytes(size // 8, "big")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    group = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHIH", size, size, 16, 0, 1, 4, len(image),
                                                       ICON_IMAGE_ID)
    return image, group


def main():
    image, group = icon_resources(icon())
    with open(os.path.join(RES, "zelicon_image.bin"), "wb") as f:
        f.write(image)
    with open(os.path.join(RES, "zelicon_group.bin"), "wb") as f:
        f.write(group)
    write_bmp(os.path.join(RES, "quorvanelogo.bmp"), logo())
    if "--sheet" in sys.argv:
        shown = [[SILVER if c == TRANSPARENT else c for c in row] for row in icon()]
        write_png(sys.argv[sys.argv.index("--sheet") + 1], enlarged(shown, 8))


if __name__ == "__main__":
    main()
