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
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SIZE = 40

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)

FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011", 'D': "110101101101110",
    'E': "111100110100111", 'F': "111100110100100", 'G': "011100101101011", 'H': "101101111101101",
    'I': "111010010010111", 'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010", 'P': "110101110100100",
    'Q': "010101101110011", 'R': "110101110101101", 'S': "011100010001110", 'T': "111010010010010",
    'U': "101101101101111", 'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111",
}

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
    px = [[MAGENTA] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    rect(3, 3, 36, 36, WHITE)
    rect(3, 3, 36, 12, band)
    for x in range(3, 37):
        px[3][x] = px[36][x] = BLACK
    for y in range(3, 37):
        px[y][3] = px[y][36] = BLACK
    # A shadow to the right and below.
    rect(37, 5, 38, 38, GREY)
    rect(5, 37, 38, 38, GREY)
    # The label, 2x scale, centred under the band.
    width = len(label) * 8 - 2
    x = (SIZE - width) // 2
    for ch in label:
        bits = FONT[ch]
        for i, b in enumerate(bits):
            if b == '1':
                rect(x + (i % 3) * 2, 18 + (i // 3) * 2, x + (i % 3) * 2 + 1, 18 + (i // 3) * 2 + 1, BLACK)
        x += 8
    return px


def write_bmp(path, px):
    width, height = len(px[0]), len(px)
    row_bytes = ((width + 1) // 2 + 3) // 4 * 4
    image = bytearray()
    for y in range(height - 1, -1, -1):
        row = px[y] + [0]
        line = bytearray((row[x] << 4) | row[x + 1] for x in range(0, width, 2))
        image += line + bytes(row_bytes - len(line))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(image), 3780, 3780, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + bytes(image))


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for rgb in row for v in rgb) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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
        write_png(sys.argv[2], [[PALETTE[strip[y // scale][x // scale]] for x in range(len(strip[0]) * scale)]
                                for y in range(SIZE * scale)])


if __name__ == "__main__":
    main()
