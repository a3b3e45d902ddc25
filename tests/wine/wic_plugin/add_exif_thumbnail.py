#!/usr/bin/env python3
"""Embeds a JPEG thumbnail in a photo as a camera does, in the second image file directory (IFD1:
compression 6, JPEGInterchangeFormat and JPEGInterchangeFormatLength):
  add_exif_thumbnail.py PICTURE THUMBNAIL ORIENTATION OUT
A JPEG PICTURE gets an Exif APP1 block right after its start-of-image marker, big-endian for an
even ORIENTATION and little-endian for an odd one, its first directory holding the orientation.
A TIFF PICTURE keeps its own first directory (with the orientation its writer put there) and gets
the second directory and the thumbnail appended; ORIENTATION is not used for it.
"""
import struct
import sys


def directory(order, entries, following):
    """entries: (tag, type, value) with one value each; a SHORT (3) sits in the first two bytes."""
    out = struct.pack(order + 'H', len(entries))
    for tag, kind, value in entries:
        out += struct.pack(order + 'HHI', tag, kind, 1)
        out += struct.pack(order + 'HH', value, 0) if kind == 3 else struct.pack(order + 'I', value)
    return out + struct.pack(order + 'I', following)


def jpeg_size(jpeg):
    """Width and height from a JPEG stream's frame header."""
    at = 2
    while at + 9 <= len(jpeg):
        marker, length = jpeg[at + 1], struct.unpack_from('>H', jpeg, at + 2)[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack_from('>HH', jpeg, at + 5)
            return width, height
        at += 2 + length
    raise SystemExit('no frame header in the thumbnail')


def thumbnail_directory(order, at, thumbnail, with_size=False):
    """The second directory placed at offset at, with the thumbnail right after it. with_size adds
    the thumbnail's width and height, which a TIFF reader wants of every directory."""
    entries = []
    if with_size:
        width, height = jpeg_size(thumbnail)
        entries = [(256, 4, width), (257, 4, height)]
    entries.append((259, 3, 6))
    size = 2 + (len(entries) + 2) * 12 + 4
    entries += [(513, 4, at + size), (514, 4, len(thumbnail))]
    return directory(order, entries, 0) + thumbnail


def jpeg_with_thumbnail(picture, thumbnail, orientation):
    big = orientation % 2 == 0
    order = '>' if big else '<'
    first = directory(order, [(274, 3, orientation)], 0)
    second_at = 8 + len(first)
    first = directory(order, [(274, 3, orientation)], second_at)
    tiff = (b'MM' if big else b'II') + struct.pack(order + 'HI', 42, 8) + first
    tiff += thumbnail_directory(order, second_at, thumbnail)
    payload = b'Exif\0\0' + tiff
    if len(payload) + 2 > 0xFFFF:
        raise SystemExit('thumbnail too large for one Exif block')
    return picture[:2] + b'\xFF\xE1' + struct.pack('>H', len(payload) + 2) + payload + picture[2:]


def tiff_with_thumbnail(picture, thumbnail):
    order = '<' if picture[:2] == b'II' else '>'
    first = struct.unpack_from(order + 'I', picture, 4)[0]
    count = struct.unpack_from(order + 'H', picture, first)[0]
    link = first + 2 + count * 12
    if struct.unpack_from(order + 'I', picture, link)[0] != 0:
        raise SystemExit('the picture already has a second directory')
    out = bytearray(picture)
    if len(out) % 2:
        out += b'\0'  # directories start on a word boundary
    second_at = len(out)
    struct.pack_into(order + 'I', out, link, second_at)
    return bytes(out) + thumbnail_directory(order, second_at, thumbnail, True)


def main():
    picture_path, thumbnail_path, orientation, out_path = sys.argv[1:5]
    picture = open(picture_path, 'rb').read()
    thumbnail = open(thumbnail_path, 'rb').read()
    if picture[:2] == b'\xFF\xD8':
        result = jpeg_with_thumbnail(picture, thumbnail, int(orientation))
    elif picture[:4] in (b'II*\0', b'MM\0*'):
        result = tiff_with_thumbnail(picture, thumbnail)
    else:
        raise SystemExit('neither a JPEG nor a TIFF: ' + picture_path)
    open(out_path, 'wb').write(result)


main()
