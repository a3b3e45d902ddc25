/*
 * Finds the orientation value in a JPEG or TIFF file held in memory. ReadExifOrientation chooses
 * by signature: a TIFF file is itself the structure to read, while for a JPEG FindJpegExifBlock
 * first locates the structure inside a segment. Either way ReadTiffOrientation reads the first
 * directory, and what it cannot use ends as kUpright.
 */
#include "wic_plugin/exif_orientation.h"

#include <cstdint>
#include <cstring>

#include "wic_plugin/jpeg_segments.h"
#include "wic_plugin/picture_format.h"
#include "wic_plugin/tiff_reader.h"

namespace zel::plugin {

namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kTypeShort = 3;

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
    // An entry holds its tag at byte 0, the type at 2, the count at 4 and the value at 8. The
    // first orientation entry decides: if it is malformed, later ones are not looked at.
    if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1) return kUpright;
    const int value = reader.U16(entry + 8);  // a single SHORT sits in the first two bytes of the value field
    return IsValidOrientation(value) ? value : kUpright;
  }
  return kUpright;
}

bool FindJpegExifBlock(const unsigned char* file, std::size_t size, std::size_t* offset, std::size_t* length) {
  static const unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (file == nullptr || SniffSignature(file, size) != Signature::kJpeg) return false;
  // The segments up to the start of the compressed data.
  return WalkJpegSegments(file, size, LoneMarkers::kSkip,
                          [&](unsigned marker, const unsigned char* payload, std::size_t payloadSize) {
                            if (marker == 0xDA) return SegmentStep::kFailed;  // compressed data: no Exif block before it
                            // Marker 0xE1 alone is not enough, as XMP data uses APP1 too. The size
                            // is tested first so that memcmp stays within the payload.
                            if (marker != 0xE1 || payloadSize < sizeof kExifHeader ||
                                std::memcmp(payload, kExifHeader, sizeof kExifHeader) != 0) {
                              return SegmentStep::kNext;
                            }
                            *offset = static_cast<std::size_t>(payload - file) + sizeof kExifHeader;
                            *length = payloadSize - sizeof kExifHeader;
                            // For a segment right after the two-byte start marker, the payload
                            // begins at 2 + 2 + 2 = 6 and the TIFF structure at 12.
                            return SegmentStep::kFound;
                          });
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
