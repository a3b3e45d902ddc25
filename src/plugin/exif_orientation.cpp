#include "plugin/exif_orientation.h"

#include <cstdint>
#include <cstring>

#include "plugin/picture_format.h"

namespace zel::plugin {

namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

// Reads 16- and 32-bit values in the byte order a TIFF structure declares.
class CTiffReader {
 public:
  CTiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
      : m_pData(data), m_nSize(size), m_bBigEndian(bigEndian) {}

  bool Has(std::size_t offset, std::size_t count) const { return offset <= m_nSize && count <= m_nSize - offset; }

  std::uint16_t U16(std::size_t offset) const {
    const unsigned a = m_pData[offset], b = m_pData[offset + 1];
    return static_cast<std::uint16_t>(m_bBigEndian ? (a << 8 | b) : (b << 8 | a));
  }

  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t high = U16(offset), low = U16(offset + 2);
    return m_bBigEndian ? (high << 16 | low) : (low << 16 | high);
  }

 private:
  const unsigned char* m_pData;
  std::size_t m_nSize;
  bool m_bBigEndian;
};

unsigned BigEndian16(const unsigned char* bytes) { return unsigned{bytes[0]} << 8 | bytes[1]; }

// Walks the JPEG's marker segments up to the start of the compressed data and reads the first
// Exif APP1 block found. Every step moves forward by at least one byte, so the walk ends.
int ReadJpegOrientation(const unsigned char* file, std::size_t size) {
  static const unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 2 <= size) {
    if (file[at] != 0xFF) return kUpright;  // not a marker: the segment chain is damaged
    const unsigned marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return kUpright;  // compressed data or end: no Exif block before it
    if (at + 4 > size) return kUpright;
    const std::size_t length = BigEndian16(file + at + 2);  // counts its own two bytes
    if (length < 2 || length > size - at - 2) return kUpright;
    const unsigned char* payload = file + at + 4;
    const std::size_t payloadSize = length - 2;
    if (marker == 0xE1 && payloadSize >= sizeof kExifHeader &&
        std::memcmp(payload, kExifHeader, sizeof kExifHeader) == 0) {
      return ReadTiffOrientation(payload + sizeof kExifHeader, payloadSize - sizeof kExifHeader);
    }
    at += 2 + length;
  }
  return kUpright;
}

}  // namespace

bool IsValidOrientation(int orientation) {
  return orientation >= kLowestOrientation && orientation <= kHighestOrientation;
}

int ReadTiffOrientation(const unsigned char* tiff, std::size_t size) {
  if (tiff == nullptr || size < 8) return kUpright;
  bool bigEndian;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    bigEndian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else {
    return kUpright;
  }
  const CTiffReader reader(tiff, size, bigEndian);
  if (reader.U16(2) != 42) return kUpright;
  // Only the first directory is read: it describes the first image, the one the plug-in decodes.
  const std::uint32_t directory = reader.U32(4);
  if (directory < 8 || !reader.Has(directory, 2)) return kUpright;
  const std::size_t count = reader.U16(directory);
  const std::size_t entries = std::size_t{directory} + 2;
  if (!reader.Has(entries, count * kEntrySize)) return kUpright;  // a directory cut short is damaged as a whole
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = entries + i * kEntrySize;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1) return kUpright;
    const int value = reader.U16(entry + 8);  // a single SHORT sits in the first two bytes of the value field
    return IsValidOrientation(value) ? value : kUpright;
  }
  return kUpright;
}

int ReadExifOrientation(const unsigned char* file, std::size_t size) {
  if (file == nullptr) return kUpright;
  switch (SniffSignature(file, size)) {
    case Signature::kJpeg:
      return ReadJpegOrientation(file, size);
    case Signature::kTiff:
      return ReadTiffOrientation(file, size);
    default:
      return kUpright;
  }
}

}  // namespace zel::plugin
