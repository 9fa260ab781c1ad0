#!/usr/bin/env python3
"""Draws the block palette's icon strip, bitmap 1000 of the designer: 25
images of 40x40 side by side plus one unused column (1001x40, 16 colours),
magenta (0xFF00FF) where the palette shows through. One icon per block type
in the order of the page canvas's image table; the last one stands for every
type the table does not list. Run it once after changing a drawing (the
build does not run it):
    python3 tools/makeicons.py            (from qvplt)
    python3 tools/makeicons.py --sheet x.png   also writes an enlarged view
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "..", "scripts"))
from bitmap16 import (BLACK, BLUE, GREEN, GREY, LIME, MAGENTA, MAROON, NAVY, OLIVE, PURPLE, RED,  # noqa: E402
                      TEAL, WHITE, Canvas, enlarged, write_bmp, write_png)

SIZE = 40

# (label, colour of the band) per image, in the image table's order.
ICONS = [
    ("ANN", BLUE),     # Announcement
    ("XFER", GREEN),   # Call Transfer
    ("CONT", GREY),    # Continue
    ("DATE", TEAL),    # Date Control
    ("DAY", TEAL),     # Day Control
    ("END", RED),      # End
    ("EVM", PURPLE),   # Express Voice Messaging
    ("EFM", MAROON),   # Express Fax Messaging
    ("FIM", MAROON),   # Fax Item Maintenance
    ("FSEL", MAROON),  # Fax Select
    ("FAX", MAROON),   # Fax Send
    ("IMP", OLIVE),    # Imported Application
    ("MMM", PURPLE),   # Multimedia Messaging
    ("MENU", BLUE),    # Menu
    ("PWD", NAVY),     # Password Check
    ("RACT", NAVY),    # Remote Activation
    ("ROT", GREEN),    # Rotary Dial
    ("LANG", BLUE),    # Language Select
    ("SAM", PURPLE),   # SA Messaging
    ("STRT", LIME),    # Start
    ("THRU", GREEN),   # Thru-Dial
    ("TIME", TEAL),    # Time Control
    ("VIM", PURPLE),   # Voice Item Maintenance
    ("CUST", OLIVE),   # Custom Commands
    ("BLK", GREY),     # every other type
]


def draw(label, band):
    c = Canvas(SIZE, SIZE, MAGENTA)
    c.rect(3, 3, 36, 36, WHITE)
    c.rect(3, 3, 36, 12, band)
    c.frame(3, 3, 36, 36, BLACK)
    # A shadow to the right and below.
    c.rect(37, 5, 38, 38, GREY)
    c.rect(5, 37, 38, 38, GREY)
    # The label, 2x scale, centred under the band.
    width = len(label) * 8 - 2
    c.text(label, (SIZE - width) // 2, 18, BLACK, scale=2)
    return c.px


def main():
    strip = [[] for _ in range(SIZE)]
    for label, band in ICONS:
        icon = draw(label, band)
        for y in range(SIZE):
            strip[y] += icon[y]
    for y in range(SIZE):
        strip[y].append(MAGENTA)  # the unused last column
    write_bmp(os.path.join(ROOT, "bitmaps", "qvplticn.bmp"), strip)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        scale = 2
        write_png(sys.argv[2], enlarged(strip, scale))


if __name__ == "__main__":
    main()
