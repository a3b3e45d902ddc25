#include "wic_plugin/exif_orientation.h"

#include <cstdint>
#include <cstring>

#include "wic_plugin/picture_format.h"
#include "wic_plugin/tiff_reader.h"

namespace zel::plugin {

namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kTypeShort = 3;

unsigned BigEndian16(const unsigned char* bytes) { return unsigned{bytes[0]} << 8 | bytes[1]; }

}  // namespace

bool IsValidOrientation(int orientation) {
  return orientation >= kLowestOrientation && orientation <= kHighestOrientation;
}

int ReadTiffOrientation(const unsigned char* tiff, std::size_t size) {
  CTiffReader reader;
  if (!CTiffReader::Open(tiff, size, &reader)) return kUpright;
  // Only the first directory is read: it describes the first image, the one the plug-in decodes.
  std::size_t entries = 0, count = 0;
  if (!reader.Directory(reader.U32(4), &entries, &count)) return kUpright;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = entries + i * CTiffReader::kEntrySize;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1) return kUpright;
    const int value = reader.U16(entry + 8);  // a single SHORT sits in the first two bytes of the value field
    return IsValidOrientation(value) ? value : kUpright;
  }
  return kUpright;
}

bool FindJpegExifBlock(const unsigned char* file, std::size_t size, std::size_t* offset, std::size_t* length) {
  static const unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (file == nullptr || SniffSignature(file, size) != Signature::kJpeg) return false;
  // Walks the marker segments up to the start of the compressed data. Every step moves forward
  // by at least one byte, so the walk ends.
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 2 <= size) {
    if (file[at] != 0xFF) return false;  // not a marker: the segment chain is damaged
    const unsigned marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // compressed data or end: no Exif block before it
    if (at + 4 > size) return false;
    const std::size_t segment = BigEndian16(file + at + 2);  // counts its own two bytes
    if (segment < 2 || segment > size - at - 2) return false;
    const std::size_t payload = at + 4;
    const std::size_t payloadSize = segment - 2;
    if (marker == 0xE1 && payloadSize >= sizeof kExifHeader &&
        std::memcmp(file + payload, kExifHeader, sizeof kExifHeader) == 0) {
      *offset = payload + sizeof kExifHeader;
      *length = payloadSize - sizeof kExifHeader;
      return true;
    }
    at += 2 + segment;
  }
  return false;
}

int ReadExifOrientation(const unsigned char* file, std::size_t size) {
  if (file == nullptr) return kUpright;
  switch (SniffSignature(file, size)) {
    case Signature::kJpeg: {
      std::size_t offset = 0, length = 0;
      return FindJpegExifBlock(file, size, &offset, &length) ? ReadTiffOrientation(file + offset, length) : kUpright;
    }
    case Signature::kTiff:
      return ReadTiffOrientation(file, size);
    default:
      return kUpright;
  }
}

}  // namespace zel::plugin
