#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: small bitmaps of every layout the converter reads.

convert/: flag byte (bit 0 doubling, bit 1 mirror first), brightness byte (signed, x2), file.
write/:   information-block length (16-bit), information block, pixel block.
decoded/: flag byte (bits 0-1 as convert/, bits 2-3 by the desktop, Fill or Fit, bits 4-7 the
          screen's width less 1), brightness byte, then the blocks as write/.
Run from this folder: python3 make_corpus.py
"""
import os
import struct
import zlib


def info(width, height, bits, compression=0, image_size=0, header_size=40):
    header = struct.pack('<IiiHHIIiiII', header_size, width, height, 1, bits, compression, image_size, 2835, 2835, 0, 0)
    return header + bytes([200]) * (header_size - 40)


def table(entries):
    return b''.join(bytes([i * 7 % 256, i * 13 % 256, i * 29 % 256, 0]) for i in range(entries))


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def rows(width, height, bits):
    return bytes((i * 37 + 11) % 256 for i in range(stride(width, bits) * abs(height)))


def bmp(info_block, pixels):
    return b'BM' + struct.pack('<IHHI', 0, 0x1111, 0x2222, 14 + len(info_block)) + info_block + pixels


masks = struct.pack('<III', 0xF800, 0x07E0, 0x001F)
pictures = {
    'rgb24': (info(3, 2, 24), rows(3, 2, 24)),
    'rgb24-topdown': (info(3, -2, 24), rows(3, 2, 24)),
    'rgb24-v5': (info(2, 2, 24, header_size=124), rows(2, 2, 24)),
    'pal1': (info(17, 2, 1) + table(2), rows(17, 2, 1)),
    'pal4': (info(5, 2, 4) + table(16), rows(5, 2, 4)),
    'pal8': (info(3, 3, 8) + table(256), rows(3, 3, 8)),
    'pal8-v4': (info(3, 1, 8, header_size=108) + table(4), rows(3, 1, 8)),
    'rle8': (info(4, 2, 8, compression=1, image_size=6) + table(2), bytes([4, 1, 0, 0, 0, 1])),
    'rgb16-bitfields': (info(3, 2, 16, compression=3) + masks, rows(3, 2, 16)),
    'rgb32': (info(2, 2, 32), rows(2, 2, 32)),
    'rgb32-v4-bitfields': (info(2, 1, 32, compression=3, header_size=108), rows(2, 1, 32)),
}

here = os.path.dirname(os.path.abspath(__file__))
for name, (info_block, pixels) in pictures.items():
    for flags, percent in ((0, 50), (1, 25), (3, 200 // 2)):
        path = os.path.join(here, 'corpus', 'convert', '%s-%d.bin' % (name, flags))
        with open(path, 'wb') as f:
            f.write(bytes([flags, percent & 0xFF]) + bmp(info_block, pixels))
    with open(os.path.join(here, 'corpus', 'write', name + '.bin'), 'wb') as f:
        f.write(struct.pack('<H', len(info_block)) + info_block + pixels)
    for flags in (0x01, 0x3A, 0x7F):
        os.makedirs(os.path.join(here, 'corpus', 'decoded'), exist_ok=True)
        with open(os.path.join(here, 'corpus', 'decoded', '%s-%02x.bin' % (name, flags)), 'wb') as f:
            f.write(bytes([flags, 60]) + struct.pack('<H', len(info_block)) + info_block + pixels)

# exif/: whole JPEG or TIFF files for the orientation and thumbnail readers.


def u16(big, v):
    return struct.pack('>H' if big else '<H', v)


def u32(big, v):
    return struct.pack('>I' if big else '<I', v)


def tiff(big, entries, directory=8, following=0):
    """entries: (tag, type, count, value); a SHORT sits in the first two bytes of its value field."""
    out = (b'MM' if big else b'II') + u16(big, 42) + u32(big, directory)
    out = out.ljust(directory, b'\0') + u16(big, len(entries))
    for tag, kind, count, value in entries:
        out += u16(big, tag) + u16(big, kind) + u32(big, count)
        out += u16(big, value) + b'\0\0' if kind == 3 else u32(big, value)
    return out + u32(big, following)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack('>H', len(payload) + 2) + payload


def jpeg(*segments):
    scan = segment(0xDA, bytes(10)) + b'\x12\x34\xFF\x00\x56\xFF\xD9'
    return b'\xFF\xD8' + b''.join(segments) + segment(0xDB, bytes([16]) * 65) + segment(0xC0, bytes([1]) * 15) + scan


def with_thumbnail(big, entries, thumbnail):
    """A TIFF structure whose second directory records thumbnail (JPEG bytes) placed after it."""
    first = tiff(big, entries, 8, 0)
    second_at = len(first)
    second_size = 2 + 3 * 12 + 4
    second = tiff(big, [(259, 3, 1, 6), (513, 4, 1, second_at + second_size), (514, 4, 1, len(thumbnail))])[8:]
    return first[:-4] + u32(big, second_at) + second + thumbnail


jfif = segment(0xE0, b'JFIF\0\x01\x01\0\0\x01\0\x01\0\0')
camera = [(271, 2, 4, 0x41424300), (274, 3, 1, 6), (282, 5, 1, 0x100), (296, 3, 1, 2)]
exif = {
    'tiff-little': tiff(False, camera),
    'tiff-big': tiff(True, camera),
    'tiff-loop': tiff(False, [(274, 3, 1, 8)], 8, 8),
    'tiff-long': tiff(True, [(274, 4, 1, 3)]),
    'jpeg-exif-big': jpeg(segment(0xE1, b'Exif\0\0' + tiff(True, camera))),
    'jpeg-jfif-exif-little': jpeg(jfif, segment(0xE1, b'Exif\0\0' + tiff(False, camera))),
    'jpeg-xmp-exif': jpeg(segment(0xE1, b'http://ns.adobe.com/xap/1.0/\0<x/>'),
                          segment(0xE1, b'Exif\0\0' + tiff(False, [(274, 3, 1, 5)], 20))),
    'jpeg-fill': jpeg(jfif) [:20] + b'\xFF\xFF' + jpeg(segment(0xE1, b'Exif\0\0' + tiff(True, camera)))[2:],
    'jpeg-none': jpeg(jfif),
    'jpeg-thumbnail': jpeg(segment(0xE1, b'Exif\0\0' + with_thumbnail(False, camera, jpeg(jfif)))),
    'tiff-thumbnail': with_thumbnail(True, camera, jpeg()) + bytes(64),
}


# Headers answered by the header reader behind GetPictureInfo: a whole JPEG frame header, PNG
# chunks up to the image data, GIF extensions before the first image.
def png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


frame = segment(0xC2, b'\x08\x00\x17\x00\x25\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01')
exif['jpeg-progressive-orient6'] = b'\xFF\xD8' + segment(0xE1, b'Exif\0\0' + tiff(True, camera)) + \
    segment(0xE0, b'JFIF\0\x01\x01\x01\x01\x2C\x00\x96\0\0') + frame + segment(0xDA, bytes(10)) + b'\x12\xFF\xD9'
exif['png-rgba-phys'] = b'\x89PNG\r\n\x1A\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', 37, 23, 8, 6, 0, 0, 1)) + \
    png_chunk(b'pHYs', struct.pack('>IIB', 11811, 5906, 1)) + png_chunk(b'IDAT', b'rows') + png_chunk(b'IEND', b'')
exif['png-palette-trns'] = b'\x89PNG\r\n\x1A\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', 37, 23, 4, 3, 0, 0, 0)) + \
    png_chunk(b'PLTE', bytes(48)) + png_chunk(b'tRNS', bytes(3)) + png_chunk(b'IDAT', b'rows')
exif['gif-extensions'] = b'GIF89a' + struct.pack('<HHBBB', 37, 23, 0x81, 0, 0) + bytes(12) + \
    b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0' + b'\x21\xF9\x04\x01\0\0\x05\0' + \
    b'\x2C' + struct.pack('<HHHHB', 5, 4, 10, 8, 0) + b'\x02\x02\x4C\x01\0\x3B'
os.makedirs(os.path.join(here, 'corpus', 'exif'), exist_ok=True)
for name, data in exif.items():
    with open(os.path.join(here, 'corpus', 'exif', name + '.bin'), 'wb') as f:
        f.write(data)

# formats/: the data provider's form (texts from the front, each ended by a backslash and another
# byte; numbers from the back): the decoders' names, extension lists and patterns as the imaging
# component lists them, then a head; the last bytes give the buffer length and the counts.
def text(s):
    return s.replace(b'\\', b'\\\\') + b'\\x'


formats = {
    'wine-decoders': text(b'DDS Decoder') + text(b'.dds') + text(b'DDS ') + b'\xff\xff\xff\xff' +
    text(b'TGA Decoder') + text(b'.tga;.tpic') + text(b'\x00\x00\x02') + b'\x00\xff\xf7' +
    text(b'BMP Decoder') + text(b'.bmp,.dib,.rle') + text(b'BM') + b'\xff\xff' +
    b'DDS |\0\0\0' + bytes(40) + b'\x00\x00\x03\x02\x00\x01\x01\x00\x01\x01\x00\x03\x20',
    'windows-codecs': text(b'Microsoft HEIF Decoder') + text(b'.heic,.heif,.hif,.avci,.HEICS') +
    text(b'\0\0\0\x18ftypheic') + bytes([255] * 12) +
    text(b'Microsoft Camera Raw Decoder') + text(b'.arw,.cr2,.crw,.dng,.erf,.kdc,.mrw,.nef,.nrw,.orf,.pef,.raf,.raw,.rw2') +
    text(b'') + bytes(8) + b'\x00\x00\x00\x18ftypheic' + bytes(16) + b'\x00\x01\x02\x00\x00\x00\x02\x00\x40',
}
os.makedirs(os.path.join(here, 'corpus', 'formats'), exist_ok=True)
for name, data in formats.items():
    with open(os.path.join(here, 'corpus', 'formats', name + '.bin'), 'wb') as f:
        f.write(data)
