#!/usr/bin/env python3
"""Writes the programs' icon: a small framed picture (sky, sun and hills) at 16, 32 and 48 pixels,
32-bit with alpha, as a Windows .ico file. Our own drawing, made by the build."""
import struct
import sys


def pixel(x, y, size):
    u, v = (x + 0.5) / size, (y + 0.5) / size  # v = 0 at the top
    edge = 1.0 / size * (1 if size <= 16 else 2)
    if u < edge or u > 1 - edge or v < edge or v > 1 - edge:
        return (60, 60, 70, 255)  # frame
    if (u - 0.68) ** 2 + (v - 0.32) ** 2 < 0.018:
        return (255, 214, 80, 255)  # sun
    hill = 0.72 - 0.12 * (1 - (2 * u - 0.8) ** 2)
    if v > hill:
        return (60, 150 + int(60 * (1 - v)), 70, 255)  # hills
    return (90 + int(80 * v), 160 + int(60 * v), 235, 255)  # sky


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in (pixel(x, y, size) for x in range(size))))
    xor = b"".join(rows)
    and_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (and_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
