/*
 * Locates the JPEG thumbnail embedded in a JPEG or TIFF file without decoding or copying it: the
 * result is an offset and a size within the caller's bytes. FindExifThumbnail picks the TIFF
 * structure by signature, and FindInTiff goes from its first directory to the second, where the
 * thumbnail's entries lie. The caller's result is written only when every check has passed.
 */
#include "wic_plugin/exif_thumbnail.h"

#include <cstdint>

#include "wic_plugin/exif_orientation.h"
#include "wic_plugin/picture_format.h"
#include "wic_plugin/tiff_reader.h"

namespace zel::plugin {

namespace {

constexpr std::uint16_t kCompressionTag = 259;
constexpr std::uint16_t kThumbnailOffsetTag = 513;  // JPEGInterchangeFormat
constexpr std::uint16_t kThumbnailLengthTag = 514;  // JPEGInterchangeFormatLength
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
// Compression values that mean a JPEG stream: 6 (the old form Exif names for thumbnails) and 7.
constexpr std::uint32_t kOldJpegCompression = 6;
constexpr std::uint32_t kJpegCompression = 7;

// The value of a directory entry holding one SHORT or LONG; false for any other entry.
bool SingleNumber(const CTiffReader& reader, std::size_t entry, std::uint32_t* value) {
  // The value field is sure to hold the number itself only for a single value; with more, it may
  // be an offset to them.
  if (reader.U32(entry + 4) != 1) return false;
  switch (reader.U16(entry + 2)) {
    case kTypeShort:
      *value = reader.U16(entry + 8);
      return true;
    case kTypeLong:
      *value = reader.U32(entry + 8);
      return true;
    default:
      return false;
  }
}

// The thumbnail a TIFF structure's second directory records, as offset and size within it.
bool FindInTiff(const unsigned char* tiff, std::size_t size, ExifThumbnail* thumbnail) {
  CTiffReader reader;
  if (!CTiffReader::Open(tiff, size, &reader)) return false;
  const std::uint32_t first = reader.U32(4);
  std::uint32_t second = 0;
  // A link of 0 ends the chain, and a link back to the first directory would let the main
  // picture's entries pass for the thumbnail's.
  if (!reader.NextDirectory(first, &second) || second == 0 || second == first) return false;
  std::size_t entries = 0, count = 0;
  if (!reader.Directory(second, &entries, &count)) return false;
  bool hasOffset = false, hasLength = false;
  std::uint32_t offset = 0, length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = entries + i * CTiffReader::kEntrySize;
    std::uint32_t value = 0;
    switch (reader.U16(entry)) {
      // A directory without this entry is accepted; the signature check at the end still has to
      // find a JPEG.
      case kCompressionTag:
        if (!SingleNumber(reader, entry, &value)) return false;
        if (value != kOldJpegCompression && value != kJpegCompression) return false;  // strips of pixels
        break;
      case kThumbnailOffsetTag:
        if (!SingleNumber(reader, entry, &offset)) return false;
        hasOffset = true;
        break;
      case kThumbnailLengthTag:
        if (!SingleNumber(reader, entry, &length)) return false;
        hasLength = true;
        break;
      default:
        break;
    }
  }
  // The range has to be checked before the bytes at tiff + offset are read, as both numbers come
  // from the file.
  if (!hasOffset || !hasLength || length < 4 || !reader.Has(offset, length)) return false;
  if (SniffSignature(tiff + offset, length) != Signature::kJpeg) return false;
  thumbnail->offset = offset;
  thumbnail->size = length;
  return true;
}

}  // namespace

bool FindExifThumbnail(const unsigned char* file, std::size_t size, ExifThumbnail* thumbnail) {
  if (file == nullptr || thumbnail == nullptr) return false;
  switch (SniffSignature(file, size)) {
    case Signature::kJpeg: {
      std::size_t block = 0, length = 0;
      if (!FindJpegExifBlock(file, size, &block, &length)) return false;
      ExifThumbnail inBlock;
      if (!FindInTiff(file + block, length, &inBlock)) return false;
      // With the block at 12 and the thumbnail at 500 within it, the offset in the file is 512.
      thumbnail->offset = block + inBlock.offset;  // the offsets count from the block's TIFF header
      thumbnail->size = inBlock.size;
      return true;
    }
    case Signature::kTiff:
      return FindInTiff(file, size, thumbnail);
    default:
      return false;
  }
}

}  // namespace zel::plugin
