"""Drawing 16-colour bitmaps for the project's resources: the standard
Windows palette, a 3x5 letter font, a canvas of palette indexes and the
writers of 4-bit BMP files and of enlarged PNG views. Used by the tools that
draw the bitmaps of qvbmp, the block palette and the tool strip."""
import struct
import zlib

# The 16 colours of the standard Windows palette, by index.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)

# A 3x5 font for labels: 15 bits a character, row by row.
FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011", 'D': "110101101101110",
    'E': "111100110100111", 'F': "111100110100100", 'G': "011100101101011", 'H': "101101111101101",
    'I': "111010010010111", 'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010", 'P': "110101110100100",
    'Q': "010101101110011", 'R': "110101110101101", 'S': "011100010001110", 'T': "111010010010010",
    'U': "101101101101111", 'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111", '0': "111101101101111", '1': "010110010010111",
    '2': "110001010100111", '3': "110001010001110", '4': "101101111001001", '5': "111100110001110",
    '6': "011100111101111", '7': "111001010010010", '8': "111101111101111", '9': "111101111001110",
}


class Canvas:
    """A width x height picture of palette indexes; drawing past an edge is
    clipped."""

    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.px = [[background] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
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

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.set(x, y, c)

    def poly(self, points, c):
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(round(a), round(b) + 1):
                    self.set(x, y, c)

    def text(self, s, x, y, c, scale=1):
        """The label in the 3x5 font, each dot scale x scale; 4 dots a letter."""
        for ch in s:
            bits = FONT.get(ch)
            if bits:
                for i, b in enumerate(bits):
                    if b == '1':
                        dx, dy = x + (i % 3) * scale, y + (i // 3) * scale
                        self.rect(dx, dy, dx + scale - 1, dy + scale - 1, c)
            x += 4 * scale


def write_bmp(path, px):
    """A bottom-up 4-bit BMP with the standard palette; rows padded to 32 bits."""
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
    """An 8-bit RGB PNG of rows of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for rgb in row for v in rgb) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def enlarged(px, scale):
    """The picture as RGB rows, each pixel scale x scale, for a PNG view."""
    return [[PALETTE[px[y // scale][x // scale]] for x in range(len(px[0]) * scale)]
            for y in range(len(px) * scale)]
