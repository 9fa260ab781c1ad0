#!/usr/bin/env python3
"""Looks at the run helper's screenshot of the designer with the sample open.

    runshot.py PNG OUTPUT

OUTPUT is what ./run.sh printed: the helper's lines "palette: L T R B" and
"page: L T R B" say where the palette's list and the page window are on the
screen. The picture must show icons in the palette (dark pixels inside its
list, which is empty grey before it is drawn) and the sample's line from
Begin to Welcome (line-coloured pixels right of Begin's green START icon,
where only the line runs). Ends with 0, or 1 and the reason.
"""
import struct
import sys
import zlib


def fail(why):
    print("runshot: " + why, file=sys.stderr)
    sys.exit(1)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                fail(path + " is not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            fail(path + ": only unfiltered rows are read here")
        rows.append(line[1:])
    return width, height, rows


def pixel(rows, x, y):
    row = rows[y]
    return row[3 * x], row[3 * x + 1], row[3 * x + 2]


def area(output, name):
    for line in output.splitlines():
        if line.startswith(name + ": "):
            values = line[len(name) + 2:].split()
            if len(values) == 4:
                return [int(v) for v in values]
    fail("the run printed no place of the " + name)


def dark(p):
    return sum(p) < 3 * 96


def main():
    if len(sys.argv) != 3:
        fail("usage: runshot.py PNG OUTPUT")
    width, height, rows = read_png(sys.argv[1])
    with open(sys.argv[2]) as f:
        output = f.read()

    # The palette: its list's inside (its frame left out) holds the
    # icons' dark letters and bars.
    left, top, right, bottom = area(output, "palette")
    inside = [(x, y) for y in range(max(top + 4, 0), min(bottom - 4, height))
              for x in range(max(left + 4, 0), min(right - 4, width))]
    if not inside:
        fail("the palette is not on the screen")
    count = sum(1 for x, y in inside if dark(pixel(rows, x, y)))
    if count < 200:
        fail("the palette shows no icons (%d dark pixels in its list)" % count)

    # The page: Begin is the one block with a green icon (START); its line
    # to Welcome leaves it to the right, across white page.
    left, top, right, bottom = area(output, "page")
    green = [(x, y) for y in range(max(top, 0), min(bottom, height))
             for x in range(max(left, 0), min(right, width))
             if (lambda p: p[1] >= 96 and p[0] < 64 and p[2] < 64)(pixel(rows, x, y))]
    if not green:
        fail("the page shows no Begin block")
    gl = min(x for x, _ in green)
    gr = max(x for x, _ in green)
    gt = min(y for _, y in green)
    gb = max(y for _, y in green)
    size = gr - gl + 1
    # Beyond the icon's frame, the connector's stub and the goto's mark,
    # before Welcome.
    x0, x1 = gr + size, gr + 2 * size
    y0, y1 = gt - size // 2, gb + size // 2
    line = sum(1 for y in range(max(y0, 0), min(y1, height))
               for x in range(max(x0, 0), min(x1, width)) if dark(pixel(rows, x, y)))
    if line < size // 2:
        fail("the page shows no line from Begin to Welcome (%d dark pixels at %d..%d, %d..%d)"
             % (line, x0, x1, y0, y1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
