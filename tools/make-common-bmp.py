#!/usr/bin/env python3
"""Writes the default base wallpaper data\\common.bmp: a calm blue-green gradient with soft
diagonal bands, 800 x 600 pixels, 24 bits, bottom-up rows, 40-byte header. Our own picture,
made by the build so the repository carries no binary for it."""
import math
import struct
import sys

WIDTH, HEIGHT = 800, 600


def pixel(x, y):
    fx, fy = x / (WIDTH - 1), y / (HEIGHT - 1)
    band = 0.5 + 0.5 * math.sin((x + y) / 37.0)
    r = int(20 + 40 * fx + 10 * band)
    g = int(70 + 90 * (1 - fy) + 15 * band)
    b = int(110 + 110 * (1 - fx * 0.5) * (1 - fy * 0.3) + 20 * band)
    return bytes((min(b, 255), min(g, 255), min(r, 255)))


def main(path):
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = b"".join(pixel(x, y) for x in range(WIDTH))
        rows.append(row + b"\0" * (stride - len(row)))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


if __name__ == "__main__":
    main(sys.argv[1])
