#!/usr/bin/env python3
"""Draws the launcher's banner (banner.bmp, 24-bit, bitmap 130 at the top of
the login dialog) and its icon (launch.ico, 32 x 32 and 16 x 16, icon 128): a
flow of three blocks joined by lines beside a telephone handset. Run it again
after a change; both files are checked in beside it."""
import struct

def gradient(w, h):
    # Dark blue to teal, clear of the grey tones that CreateMappedBitmap replaces.
    return [[(int(20 + 20 * x / w), int(50 + 90 * x / w), int(120 + 40 * y / h)) for x in range(w)] for y in range(h)]

def rect(px, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(len(px), y1)):
        for x in range(max(0, x0), min(len(px[0]), x1)):
            px[y][x] = c

def flow(px, s, ox, oy):
    """Three blocks in a column with their links, s pixels a unit."""
    white, gold = (250, 250, 250), (250, 200, 40)
    for i in range(3):
        y = oy + i * 6 * s
        rect(px, ox, y, ox + 6 * s, y + 3 * s, white if i != 1 else gold)
        if i < 2:
            rect(px, ox + 3 * s - max(1, s // 2), y + 3 * s, ox + 3 * s + max(1, s // 2), y + 6 * s, white)

def write_bmp(path, px):
    h, w = len(px), len(px[0])
    stride = (w * 3 + 3) & ~3
    data = b''.join(bytes(b for (r, g, bl) in row for b in (bl, g, r)) + b'\0' * (stride - w * 3) for row in reversed(px))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, 'wb').write(header + info + data)

def icon_image(size):
    px = gradient(size, size)
    s = max(1, size // 16)
    flow(px, s, size // 8, size // 8)
    # A handset on the right: a bar with two ends.
    hand = (250, 250, 250)
    rect(px, size * 5 // 8, size // 4, size * 5 // 8 + 2 * s, size * 3 // 4, hand)
    rect(px, size * 5 // 8, size // 4, size * 7 // 8, size // 4 + 2 * s, hand)
    rect(px, size * 5 // 8, size * 3 // 4 - 2 * s, size * 7 // 8, size * 3 // 4, hand)
    xor = b''.join(bytes(b for (r, g, bl) in row for b in (bl, g, r, 255)) for row in reversed(px))
    mask_stride = ((size + 31) // 32) * 4
    and_mask = b'\0' * (mask_stride * size)
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return info + xor + and_mask

def write_ico(path, sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    open(path, 'wb').write(out + b''.join(images))

# The banner spans the dialog's top: 400 x 40 pixels.
W, H = 400, 40
banner = gradient(W, H)
flow(banner, 2, 12, 3)
write_bmp('banner.bmp', banner)
write_ico('launch.ico', [32, 16])
