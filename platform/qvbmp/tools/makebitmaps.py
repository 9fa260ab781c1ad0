#!/usr/bin/env python3
"""Draws the block bitmaps of qvbmp.dll: one 32x32 16-colour BMP per name in
names.txt, a glyph for the kind of block (speaker, phone, envelope, page,
database, clock, ...) over a short label, and writes qvbmp.rc and the test's
name list. Run it once after changing names.txt or the drawings:
    python3 tools/makebitmaps.py            (from platform/qvbmp)
    python3 tools/makebitmaps.py --sheet x.png   also writes a contact sheet
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "..", "..", "scripts"))
from bitmap16 import (BLACK, BLUE, CYAN, FONT, GREEN, GREY, LIME, MAROON, NAVY, OLIVE, PALETTE, PURPLE,  # noqa: E402
                      RED, SILVER, TEAL, WHITE, YELLOW, Canvas, write_bmp, write_png)

SIZE = 32


# Glyphs, drawn in the area above the label (rows 2..22).
def speaker(c):
    c.rect(6, 9, 10, 15, NAVY)
    c.poly([(10, 9), (16, 4), (16, 20), (10, 15)], NAVY)
    for r in (4, 7, 10):
        for y in range(12 - r, 12 + r + 1):
            x = 16 + round((r * r - (y - 12) ** 2) ** 0.5) if r * r >= (y - 12) ** 2 else None
            if x is not None and x > 17:
                c.set(x, y, BLUE)


def phone(c):
    c.rect(5, 12, 26, 21, BLACK)
    c.rect(6, 13, 25, 20, GREY)
    c.rect(4, 5, 27, 8, BLACK)
    c.rect(3, 8, 8, 11, BLACK)
    c.rect(23, 8, 28, 11, BLACK)
    for i in range(3):
        for j in range(3):
            c.rect(9 + i * 5, 14 + j * 2, 11 + i * 5, 14 + j * 2, WHITE)


def envelope(c):
    c.rect(4, 6, 27, 20, WHITE)
    c.frame(4, 6, 27, 20, NAVY)
    c.line(4, 6, 15, 14, NAVY)
    c.line(27, 6, 16, 14, NAVY)


def page(c, fold=True):
    c.poly([(8, 2), (20, 2), (24, 6), (24, 22), (8, 22)], WHITE)
    c.line(8, 2, 20, 2, BLACK)
    c.line(20, 2, 24, 6, BLACK)
    c.line(24, 6, 24, 22, BLACK)
    c.line(24, 22, 8, 22, BLACK)
    c.line(8, 22, 8, 2, BLACK)
    if fold:
        c.line(20, 2, 20, 6, BLACK)
        c.line(20, 6, 24, 6, BLACK)
    for y in range(9, 20, 3):
        c.line(11, y, 21, y, GREY)


def fax(c):
    page(c)
    c.rect(4, 14, 27, 22, GREY)
    c.frame(4, 14, 27, 22, BLACK)
    c.rect(7, 17, 12, 19, LIME)


def database(c):
    c.rect(8, 5, 23, 19, TEAL)
    for y in (5, 10, 15, 19):
        for x in range(8, 24):
            c.set(x, y + (1 if 11 < x < 20 else 0), CYAN if y == 5 else BLACK)
    c.frame(8, 4, 23, 20, BLACK)


def clock(c):
    c.disc(15, 12, 9, WHITE)
    c.ring(15, 12, 9, BLACK)
    c.line(15, 12, 15, 6, BLACK)
    c.line(15, 12, 19, 14, RED)


def calendar(c):
    c.rect(6, 5, 25, 21, WHITE)
    c.frame(6, 5, 25, 21, BLACK)
    c.rect(6, 5, 25, 9, RED)
    for i in range(4):
        for j in range(3):
            c.rect(8 + i * 4, 11 + j * 3, 9 + i * 4, 12 + j * 3, GREY)


def textglyph(c):
    c.rect(4, 6, 27, 19, WHITE)
    c.frame(4, 6, 27, 19, GREY)
    c.text("ABC", 8, 10, BLACK)
    c.line(20, 8, 20, 17, BLACK)


def math(c):
    c.rect(6, 4, 25, 21, WHITE)
    c.frame(6, 4, 25, 21, BLACK)
    c.rect(9, 8, 15, 9, BLACK)
    c.rect(11, 6, 12, 11, BLACK)
    c.rect(17, 8, 22, 9, BLACK)
    c.rect(9, 15, 15, 16, BLACK)
    c.rect(17, 14, 22, 14, BLACK)
    c.rect(17, 17, 22, 17, BLACK)


def monitor(c):
    c.rect(4, 3, 27, 18, BLACK)
    c.rect(6, 5, 25, 16, TEAL)
    c.rect(13, 19, 18, 20, GREY)
    c.rect(9, 21, 22, 22, GREY)
    c.rect(8, 7, 14, 8, WHITE)


def plug(c):
    c.rect(5, 9, 17, 17, GREY)
    c.frame(5, 9, 17, 17, BLACK)
    c.rect(17, 10, 25, 11, BLACK)
    c.rect(17, 15, 25, 16, BLACK)
    c.line(2, 13, 5, 13, BLACK)


def bolt(c):
    c.poly([(17, 2), (8, 14), (14, 14), (11, 22), (22, 9), (16, 9), (20, 2)], YELLOW)
    c.line(17, 2, 8, 14, OLIVE)
    c.line(22, 9, 11, 22, OLIVE)


def stop(c):
    pts = [(12, 3), (19, 3), (24, 8), (24, 15), (19, 20), (12, 20), (7, 15), (7, 8)]
    c.poly(pts, RED)
    c.text("STOP", 8, 10, WHITE)


def start(c):
    c.disc(15, 12, 9, GREEN)
    c.poly([(12, 7), (20, 12), (12, 17)], WHITE)


def continue_(c):
    c.rect(5, 10, 19, 14, GREEN)
    c.poly([(18, 5), (26, 12), (18, 19)], GREEN)


def endpage(c):
    page(c)
    c.rect(14, 11, 22, 14, RED)
    c.poly([(21, 8), (27, 12), (21, 17)], RED)


def obsolete(c):
    c.rect(6, 4, 25, 21, SILVER)
    c.frame(6, 4, 25, 21, GREY)
    for d in (0, 1):
        c.line(8 + d, 6, 23 + d, 19, MAROON)
        c.line(23 + d, 6, 8 + d, 19, MAROON)


def folder(c):
    c.rect(4, 6, 12, 8, OLIVE)
    c.rect(4, 8, 27, 21, YELLOW)
    c.frame(4, 8, 27, 21, OLIVE)


def library(c):
    for i, col in enumerate((RED, NAVY, GREEN, PURPLE)):
        c.rect(6 + i * 5, 4 + (i % 2) * 2, 9 + i * 5, 21, col)
        c.frame(6 + i * 5, 4 + (i % 2) * 2, 9 + i * 5, 21, BLACK)
    c.rect(4, 21, 27, 22, OLIVE)


def key(c):
    c.ring(10, 12, 5, OLIVE)
    c.ring(10, 12, 4, OLIVE)
    c.rect(15, 11, 27, 13, OLIVE)
    c.rect(22, 14, 23, 16, OLIVE)
    c.rect(25, 14, 26, 17, OLIVE)


def globe(c):
    c.disc(15, 12, 9, CYAN)
    c.ring(15, 12, 9, NAVY)
    c.line(6, 12, 24, 12, NAVY)
    c.line(15, 3, 15, 21, NAVY)
    c.rect(10, 7, 13, 10, GREEN)
    c.rect(17, 14, 21, 17, GREEN)


def menu(c):
    c.rect(5, 3, 26, 22, WHITE)
    c.frame(5, 3, 26, 22, NAVY)
    for i, y in enumerate((6, 11, 16)):
        c.text(str(i + 1), 8, y, NAVY)
        c.rect(13, y + 2, 23, y + 2, GREY)


def uitest(c):
    c.rect(4, 3, 27, 21, WHITE)
    c.frame(4, 3, 27, 21, BLACK)
    c.rect(4, 3, 27, 6, NAVY)
    c.line(9, 13, 13, 17, GREEN)
    c.line(13, 17, 22, 8, GREEN)
    c.line(9, 14, 13, 18, GREEN)
    c.line(13, 18, 22, 9, GREEN)


def gear(c):
    c.disc(15, 12, 8, GREY)
    for dx, dy in ((0, -9), (0, 9), (-9, 0), (9, 0), (-6, -6), (6, 6), (-6, 6), (6, -6)):
        c.rect(15 + dx - 1, 12 + dy - 1, 15 + dx + 1, 12 + dy + 1, GREY)
    c.disc(15, 12, 3, WHITE)


# The glyph of a name: the first rule whose word the name holds.
RULES = [
    (("OBSOLETE",), obsolete, SILVER), (("UITEST",), uitest, SILVER), (("BLOCKFOLDER",), folder, SILVER),
    (("RLL", "IMPORTEDAPP"), library, SILVER), (("ENDPAGE",), endpage, SILVER),
    (("OSTRA_START",), start, SILVER), (("CONTINUE", "CHAIN"), continue_, SILVER),
    (("OSTRA_END", "ENDPROGRAM", "STOPCHAN", "PAUSEPROGRAM"), stop, SILVER),
    (("PASSWORD", "SEMAPHORE"), key, SILVER), (("LANGUAGE",), globe, SILVER),
    (("FAX", "FX"), fax, SILVER), (("GETDATE", "DATENUM", "DATESTR", "DATECONTROL", "MAKEDATE", "SPLITDATE", "DAY"), calendar, SILVER),
    (("BOOLEAN", "RANDOM"), math, SILVER),
    (("MAIL", "MSSG", "MESSAGING", "ADDMB", "CHANGEMB", "DELETEMB", "DLINFO", "DISLIST", "DLMEM"), envelope, SILVER),
    (("REGION", "SCREEN", "CURSOR", "DISPLAY", "ABSOLUTE", "TEXT"), monitor, SILVER),
    (("STRING", "STRG", "CHAR", "UPPER", "LOWER", "SUBST", "SEARCH"), textglyph, SILVER),
    (("MENU", "YESNO"), menu, SILVER),
    (("VOICE", "VCE", "PLAY", "RECORD", "LISTEN", "BEEP", "TONE", "VOL", "SPEED", "ANNOUNCE", "VR", "ECHO",
      "TRAINING", "SRMESS", "RECVC"), speaker, SILVER),
    (("HOOK", "CALL", "DIAL", "XFER", "HANGUP", "HOLD", "PARK", "ISDN", "TRANSFER", "ROTARY", "LAMP", "DIALNO",
      "REMOTE"), phone, SILVER),
    (("DB", "QUERY", "TRANS", "REC", "SQL", "GETNEXT", "GETPREV", "UPDATE", "INSERT", "ZELDELETE", "OLE"),
     database, SILVER),
    (("TIME", "DELAY", "WAIT"), clock, SILVER),
    (("EVENT", "E_", "HANDLER", "STATUS", "TRACE", "LOGERROR"), bolt, SILVER),
    (("PORT", "SERIAL", "SIGNAL", "DEVICE", "CNNCT", "CONNECT", "AUTOSWITCH", "HANDLE", "PARAMETERS"), plug, SILVER),
    (("FILE", "READ", "WRITE", "SEEK", "FLPOS", "COPY", "DELFROM", "OPEN", "CLOSE", "ALINE", "DELETE"), page, SILVER),
    (("ADD", "SUBTRACT", "MULTIPLY", "DIVIDE", "COMPARE", "ASSIGN", "RANDOM", "LOOP", "MULTICOMP", "COMPAS",
      "BOOLEAN", "CLEARVAR", "MAKEDATE"), math, SILVER),
]


def glyph_of(name):
    upper = name.upper()
    for words, draw, background in RULES:
        if any(w in upper for w in words):
            return draw, background
    return gear, SILVER


def label_of(name):
    upper = name.upper()
    for prefix in ("OSTRA_", "E_"):
        if upper.startswith(prefix) and len(upper) > len(prefix):
            upper = upper[len(prefix):]
    text = "".join(ch for ch in upper if ch in FONT)
    return text[:7]


def draw(name):
    drawfn, background = glyph_of(name)
    c = Canvas(SIZE, SIZE, background)
    drawfn(c)
    label = label_of(name)
    c.rect(0, 24, SIZE - 1, SIZE - 1, WHITE)
    c.text(label, (SIZE - (4 * len(label) - 1)) // 2, 26, BLACK)
    c.frame(0, 0, SIZE - 1, SIZE - 1, GREY)
    return c.px


def main():
    with open(os.path.join(HERE, "names.txt")) as f:
        names = [line.strip() for line in f if line.strip()]
    pictures = {}
    for name in names:
        pictures[name] = draw(name)
        write_bmp(os.path.join(ROOT, "bitmaps", name.lower() + ".bmp"), pictures[name])
    with open(os.path.join(ROOT, "qvbmp.rc"), "w") as f:
        f.write("// qvbmp.dll: the palette and block bitmaps, by name. Written by\n"
                "// tools/makebitmaps.py from tools/names.txt.\n\n")
        for name in names:
            f.write('%s BITMAP "bitmaps/%s.bmp"\n' % (name.upper(), name.lower()))
    with open(os.path.join(ROOT, "tests", "bitmapnames.inc"), "w") as f:
        f.write("// Every bitmap name of qvbmp.dll (written by tools/makebitmaps.py).\n")
        for name in names:
            f.write('"%s",\n' % name)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        scale, columns = 2, 16
        cell = SIZE * scale + 4
        count = len(names)
        rows_n = (count + columns - 1) // columns
        sheet = [[(255, 255, 255)] * (columns * cell) for _ in range(rows_n * cell)]
        for i, name in enumerate(names):
            ox, oy = (i % columns) * cell + 2, (i // columns) * cell + 2
            for y in range(SIZE * scale):
                for x in range(SIZE * scale):
                    sheet[oy + y][ox + x] = PALETTE[pictures[name][y // scale][x // scale]]
        write_png(sys.argv[2], sheet)


if __name__ == "__main__":
    main()
