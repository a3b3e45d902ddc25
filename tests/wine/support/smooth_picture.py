"""Writes a smooth 600 x 250 24-bit BMP (2.4 : 1, wider than every screen's shape, so that Fill
cuts its sides and Fit leaves bars): gradients, a soft blob and waves steep enough that a
rendering one pixel off shows.   smooth_picture.py OUTPUT.bmp"""
import math
import struct
import sys

w, h = 600, 250
stride = (w * 3 + 3) & ~3
rows = bytearray()
for y in range(h - 1, -1, -1):
    row = bytearray()
    for x in range(w):
        blob = math.exp(-(((x - 420) / 90.0) ** 2 + ((y - 90) / 60.0) ** 2))
        r = int(40 + 180 * x / (w - 1))
        g = int(30 + 150 * y / (h - 1) + 60 * blob)
        b = int(128 + 100 * math.sin(x / 15.0 + y / 25.0))
        row += bytes((max(0, min(255, b)), max(0, min(255, g)), max(0, min(255, r))))
    rows += row + b"\0" * (stride - 3 * w)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54) + info + rows)
