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
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "..", "scripts"))
from bitmap16 import (BLACK, BLUE, GREY, LIME, NAVY, OLIVE, RED, SILVER, WHITE, YELLOW, Canvas, enlarged,  # noqa: E402
                      write_bmp, write_png)

W, H = 16, 15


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


def main():
    strip = [[] for _ in range(H)]
    for draw in DRAWINGS:
        c = Canvas(W, H, SILVER)
        draw(c)
        for y in range(H):
            strip[y] += c.px[y]
    write_bmp(os.path.join(ROOT, "bitmaps", "qvuitool.bmp"), strip)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        scale = 4
        write_png(sys.argv[2], enlarged(strip, scale))


if __name__ == "__main__":
    main()
