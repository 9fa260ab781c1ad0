#!/usr/bin/env python3
"""Draws the tool strip's image strip, bitmap 1001 of the designer: 15 images
of 16x15 side by side (240x15, 16 colours), silver (0xC0C0C0) where the
button face shows through. Images in the order of the strip's buttons: New,
Open, Save, Print Flow, Zoom In, Zoom Out, Zoom Normal, Cut, Copy, Paste,
Delete, Block Properties, Stub/Restore Line, Create Text Note, Help Topics.
Run it once after changing a drawing (the build does not run it):
    python3 tools/maketoolbar.py            (from qvui)
    python3 tools/maketoolbar.py --sheet x.png   also writes an enlarged view
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
W, H = 16, 15

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)


class Canvas:
    def __init__(self):
        self.px = [[SILVER] * W for _ in range(H)]

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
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

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def ring(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.set(x, y, c)


def sheet_of_paper(c, x0=3, y0=1, x1=12, y1=13):
    c.rect(x0, y0, x1, y1, WHITE)
    c.frame(x0, y0, x1, y1, BLACK)
    c.line(x1 - 3, y0, x1, y0 + 3, BLACK)
    c.rect(x1 - 2, y0, x1, y0 + 1, SILVER)
    c.set(x1 - 3, y0 + 3, BLACK)


def new(c):
    sheet_of_paper(c)


def open_(c):
    c.rect(1, 5, 12, 13, YELLOW)
    c.frame(1, 5, 12, 13, BLACK)
    c.rect(1, 3, 5, 5, YELLOW)
    c.frame(1, 3, 5, 5, BLACK)
    c.line(9, 1, 13, 1, BLACK)
    c.line(13, 1, 13, 4, BLACK)
    c.line(12, 3, 14, 3, BLACK)


def save(c):
    c.rect(1, 1, 14, 13, BLACK)
    c.rect(4, 2, 11, 6, WHITE)
    c.rect(4, 9, 11, 13, GREY)
    c.rect(9, 10, 10, 12, BLACK)


def print_flow(c):
    c.rect(4, 1, 11, 6, WHITE)
    c.frame(4, 1, 11, 6, BLACK)
    c.rect(1, 6, 14, 11, GREY)
    c.frame(1, 6, 14, 11, BLACK)
    c.set(12, 8, LIME)
    c.rect(4, 11, 11, 13, WHITE)
    c.frame(4, 11, 11, 13, BLACK)


def lens(c, sign):
    c.ring(6, 6, 4, BLACK)
    c.line(9, 9, 13, 13, BLACK)
    c.line(10, 9, 14, 13, BLACK)
    c.line(4, 6, 8, 6, NAVY)
    if sign == '+':
        c.line(6, 4, 6, 8, NAVY)
    elif sign == '1':
        c.rect(4, 4, 8, 8, SILVER)
        c.line(6, 3, 6, 9, NAVY)
        c.set(5, 4, NAVY)


def zoom_in(c):
    lens(c, '+')


def zoom_out(c):
    lens(c, '-')


def zoom_normal(c):
    lens(c, '1')


def cut(c):
    c.line(5, 1, 9, 9, BLACK)
    c.line(10, 1, 6, 9, BLACK)
    c.ring(4, 11, 2, NAVY)
    c.ring(11, 11, 2, NAVY)


def copy(c):
    sheet_of_paper(c, 1, 1, 9, 10)
    sheet_of_paper(c, 6, 4, 14, 13)


def paste(c):
    c.rect(2, 2, 11, 13, OLIVE)
    c.frame(2, 2, 11, 13, BLACK)
    c.rect(5, 1, 8, 3, GREY)
    c.frame(5, 1, 8, 3, BLACK)
    sheet_of_paper(c, 7, 6, 14, 14)


def delete(c):
    for d in range(2):
        c.line(2 + d, 2, 12 + d, 12, RED)
        c.line(12 + d, 2, 2 + d, 12, RED)


def block_properties(c):
    c.rect(2, 3, 11, 11, WHITE)
    c.frame(2, 3, 11, 11, NAVY)
    c.rect(2, 3, 11, 4, NAVY)
    c.line(4, 7, 9, 7, BLACK)
    c.line(4, 9, 9, 9, BLACK)
    c.line(13, 5, 13, 13, BLACK)
    c.set(13, 3, BLACK)


def stub_line(c):
    c.rect(1, 2, 5, 6, WHITE)
    c.frame(1, 2, 5, 6, BLACK)
    c.line(5, 4, 10, 4, BLUE)
    c.line(10, 4, 10, 10, BLUE)
    c.rect(8, 10, 12, 13, BLUE)


def text_note(c):
    c.rect(1, 2, 14, 12, YELLOW)
    c.frame(1, 2, 14, 12, BLACK)
    c.line(3, 5, 12, 5, BLACK)
    c.line(3, 7, 12, 7, BLACK)
    c.line(3, 9, 9, 9, BLACK)


def help_topics(c):
    c.ring(7, 7, 6, NAVY)
    c.line(5, 4, 9, 4, NAVY)
    c.line(9, 4, 9, 6, NAVY)
    c.line(9, 6, 7, 7, NAVY)
    c.line(7, 7, 7, 8, NAVY)
    c.set(7, 10, NAVY)


DRAWINGS = [new, open_, save, print_flow, zoom_in, zoom_out, zoom_normal, cut, copy, paste, delete,
            block_properties, stub_line, text_note, help_topics]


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
    strip = [[] for _ in range(H)]
    for draw in DRAWINGS:
        c = Canvas()
        draw(c)
        for y in range(H):
            strip[y] += c.px[y]
    write_bmp(os.path.join(ROOT, "bitmaps", "qvuitool.bmp"), strip)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        scale = 4
        write_png(sys.argv[2], [[PALETTE[strip[y // scale][x // scale]] for x in range(len(strip[0]) * scale)]
                                for y in range(H * scale)])


if __name__ == "__main__":
    main()
