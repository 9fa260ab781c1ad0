#!/usr/bin/env python3
"""Draws the wizard's page picture (wizard.bmp, 24-bit): a server tower
linked to a computer and a telephone over a blue gradient. Run it again
after a change; the bitmap is checked in beside it."""
import struct
import sys

# The picture control is 80 x 150 dialog units: about 120 x 245 pixels in
# 8-point "MS Sans Serif". The drawing is laid out on a 160 x 320 grid and
# scaled to the bitmap.
W, H = 124, 248
S = W / 160
px = [[(0, 0, 0)] * W for _ in range(H)]

# The gradient: dark blue at the top to teal at the bottom. Colours stay
# clear of the four grey tones that CreateMappedBitmap replaces.
for y in range(H):
    t = y / (H - 1)
    for x in range(W):
        u = x / (W - 1)
        r = int(16 + 10 * t + 6 * u)
        g = int(40 + 100 * t + 10 * u)
        b = int(110 + 60 * t - 20 * u)
        px[y][x] = (r, g, b)

def rect(x0, y0, x1, y1, c):
    x0, y0, x1, y1 = int(x0 * S), int(y0 * S), int(x1 * S + 0.5), int(y1 * S + 0.5)
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            px[y][x] = c

def line(x0, y0, x1, y1, c, dash=0):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        if dash and (i // dash) % 2:
            continue
        x = x0 + (x1 - x0) * i / n
        y = y0 + (y1 - y0) * i / n
        rect(x, y, x + 2.6, y + 2.6, c)

def disc(cx, cy, r, c):
    cx, cy, r = int(cx * S), int(cy * S), int(r * S + 0.5)
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x < W and 0 <= y < H:
                px[y][x] = c

light = (220, 226, 236)
mid = (150, 164, 186)
dark = (40, 48, 66)
amber = (250, 190, 40)
green = (90, 220, 120)

# Connection lines first, so the devices sit on top of them.
line(80, 120, 40, 222, amber, dash=6)
line(80, 120, 118, 232, amber, dash=6)

# The server tower.
rect(54, 40, 106, 130, dark)
rect(57, 43, 103, 127, mid)
for i in range(6):
    y = 50 + i * 12
    rect(61, y, 99, y + 8, light)
    rect(64, y + 3, 80, y + 5, dark)
    rect(92, y + 2, 96, y + 6, green if i % 2 == 0 else amber)
rect(50, 130, 110, 136, dark)

# The computer: screen and keyboard.
rect(16, 206, 66, 242, dark)
rect(19, 209, 63, 239, (70, 140, 210))
rect(36, 242, 46, 250, dark)
rect(22, 250, 60, 256, light)

# The telephone: base and handset.
rect(98, 236, 140, 258, light)
rect(104, 240, 134, 254, mid)
rect(96, 222, 142, 230, dark)
disc(100, 226, 6, dark)
disc(138, 226, 6, dark)
for i in range(3):
    for j in range(3):
        rect(108 + i * 8, 242 + j * 4, 112 + i * 8, 244 + j * 4, dark)

# A title band at the top.
rect(0, 0, 160, 18, (12, 30, 80))
for x in range(8, 160 - 8, 12):
    rect(x, 7, x + 6, 11, amber if (x // 12) % 3 == 0 else (110, 170, 240))

row_bytes = (W * 3 + 3) & ~3
data = bytearray()
for y in range(H - 1, -1, -1):
    row = bytearray()
    for (r, g, b) in px[y]:
        row += bytes((b, g, r))
    row += b"\0" * (row_bytes - len(row))
    data += row
header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
out = sys.argv[1] if len(sys.argv) > 1 else "wizard.bmp"
with open(out, "wb") as f:
    f.write(file_header + header + data)
