#include "wic_plugin/picture_header.h"

#include <cstring>

#include "wic_plugin/exif_orientation.h"
#include "wic_plugin/jpeg_segments.h"
#include "wic_plugin/picture_format.h"
#include "wic_plugin/upright_rows.h"

namespace zel::plugin {

namespace {

// The resolution the decoders give a picture that states none.
constexpr double kDefaultDpi = 96.0;
// PNG and the decoders keep sizes within 31 bits.
constexpr std::uint32_t kMaxSide = 0x7FFFFFFFu;

unsigned BigEndian16(const unsigned char* bytes) { return unsigned{bytes[0]} << 8 | bytes[1]; }
std::uint32_t BigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}
unsigned LittleEndian16(const unsigned char* bytes) { return unsigned{bytes[1]} << 8 | bytes[0]; }

// --- JPEG --------------------------------------------------------------------------------------

// The resolution of a JFIF APP0 payload (after "JFIF\0": version, unit, X, Y, thumbnail size).
// Unit 1 is dots per inch, 2 dots per centimetre; 0 (an aspect ratio only) counts as none.
void JfifDensity(const unsigned char* payload, double* dpiX, double* dpiY) {
  const unsigned unit = payload[7];
  const unsigned x = BigEndian16(payload + 8), y = BigEndian16(payload + 10);
  if (unit == 1) {
    *dpiX = x;
    *dpiY = y;
  } else if (unit == 2) {
    *dpiX = x * 2.54;
    *dpiY = y * 2.54;
  }
}

bool ReadJpegHeader(const unsigned char* file, std::size_t size, PictureHeader* header) {
  static const unsigned char kJfif[] = {'J', 'F', 'I', 'F', 0};
  double dpiX = kDefaultDpi, dpiY = kDefaultDpi;
  bool sawJfif = false;
  bool sawFrame = false;
  std::uint32_t width = 0, height = 0;
  short bits = 0;
  // The segments through the frame header up to the first scan's header, which must be whole: a
  // header cut short is left to the decoder.
  return WalkJpegSegments(
      file, size, LoneMarkers::kRefuse, [&](unsigned marker, const unsigned char* payload, std::size_t payloadSize) {
        if (marker == 0xDA) {  // the first scan: the header is complete
          if (!sawFrame) return SegmentStep::kFailed;
          header->width = width;
          header->height = height;
          header->bitsPerPixel = bits;
          header->dpiX = dpiX;
          header->dpiY = dpiY;
          header->orientation = ReadExifOrientation(file, size);
          return SegmentStep::kFound;
        }
        if (marker == 0xE0 && payloadSize >= sizeof kJfif && std::memcmp(payload, kJfif, sizeof kJfif) == 0) {
          // A second JFIF block, or one cut short, leaves it open which resolution a decoder takes.
          if (sawJfif || payloadSize < 14) return SegmentStep::kFailed;
          sawJfif = true;
          JfifDensity(payload, &dpiX, &dpiY);
        }
        // Frame headers of the forms every JPEG decoder reads: baseline, extended, progressive.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
          if (sawFrame || payloadSize < 6) return SegmentStep::kFailed;
          const unsigned precision = payload[0];
          height = BigEndian16(payload + 1);  // 0: given later by a DNL marker
          width = BigEndian16(payload + 3);
          const unsigned components = payload[5];
          if (precision != 8 || height == 0 || width == 0) return SegmentStep::kFailed;
          if (payloadSize < 6 + 3 * std::size_t{components}) return SegmentStep::kFailed;
          switch (components) {
            case 1: bits = 8; break;
            case 3: bits = 24; break;
            case 4: bits = 32; break;
            default: return SegmentStep::kFailed;
          }
          sawFrame = true;
        }
        // Any other frame header (lossless, hierarchical, arithmetic coding) is not ours to answer.
        if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
          return SegmentStep::kFailed;
        }
        return SegmentStep::kNext;
      });
}

// --- PNG ---------------------------------------------------------------------------------------

std::uint32_t Crc32(const unsigned char* bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Bits per pixel of the decoder's pixel format for a colour type and bit depth; 0 for a
// combination PNG does not allow. Grey and colour with alpha come as BGRA or RGBA samples.
short PngBitsPerPixel(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0:  // grey
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? static_cast<short>(depth) : 0;
    case 2:  // colour
      return depth == 8 ? 24 : depth == 16 ? 48 : 0;
    case 3:  // palette
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? static_cast<short>(depth) : 0;
    case 4:  // grey with alpha
    case 6:  // colour with alpha
      return depth == 8 ? 32 : depth == 16 ? 64 : 0;
    default:
      return 0;
  }
}

bool ReadPngHeader(const unsigned char* file, std::size_t size, PictureHeader* header) {
  constexpr std::size_t kSignature = 8;
  constexpr std::size_t kChunkFrame = 12;  // length, type, CRC
  // The first chunk is the 13-byte IHDR.
  if (size < kSignature + kChunkFrame + 13) return false;
  const unsigned char* ihdr = file + kSignature;
  if (BigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
  if (Crc32(ihdr + 4, 4 + 13) != BigEndian32(ihdr + 8 + 13)) return false;
  const unsigned char* data = ihdr + 8;
  const std::uint32_t width = BigEndian32(data), height = BigEndian32(data + 4);
  const unsigned depth = data[8], colourType = data[9];
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  if (data[10] != 0 || data[11] != 0 || data[12] > 1) return false;  // compression, filter, interlace methods
  const short bits = PngBitsPerPixel(colourType, depth);
  if (bits == 0) return false;
  double dpiX = kDefaultDpi, dpiY = kDefaultDpi;
  // The chunks before the image data: the resolution, and a transparency chunk, which some
  // decoders answer with another pixel format for grey and colour pictures.
  std::size_t at = kSignature + kChunkFrame + 13;
  for (;;) {
    if (size - at < kChunkFrame) return false;
    const std::uint32_t length = BigEndian32(file + at);
    const unsigned char* type = file + at + 4;
    const unsigned char* body = type + 4;
    // The image data starts: the header is complete. Its chunk may be larger than the bytes read.
    if (std::memcmp(type, "IDAT", 4) == 0 && length <= kMaxSide) break;
    if (length > kMaxSide || length > size - at - kChunkFrame) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return false;
    const bool resolution = std::memcmp(type, "pHYs", 4) == 0;
    const bool transparency = std::memcmp(type, "tRNS", 4) == 0;
    if (resolution || transparency) {
      if (Crc32(type, 4 + std::size_t{length}) != BigEndian32(body + length)) return false;
    }
    if (transparency && colourType != 3) return false;
    if (resolution) {
      if (length != 9) return false;
      if (body[8] == 1) {  // dots per metre
        dpiX = BigEndian32(body) * 0.0254;
        dpiY = BigEndian32(body + 4) * 0.0254;
      } else if (body[8] != 0) {
        return false;
      }
    }
    at += kChunkFrame + length;
  }
  header->width = width;
  header->height = height;
  header->bitsPerPixel = bits;
  header->dpiX = dpiX;
  header->dpiY = dpiY;
  header->orientation = kUpright;
  return true;
}

// --- GIF ---------------------------------------------------------------------------------------

// Skips the data sub-blocks that start at at (each a length byte and that many bytes, ended by
// an empty one); false when they run past the bytes.
bool SkipSubBlocks(const unsigned char* file, std::size_t size, std::size_t* at) {
  for (;;) {
    if (*at >= size) return false;
    const std::size_t length = file[*at];
    ++*at;
    if (length == 0) return true;
    if (length > size - *at) return false;
    *at += length;
  }
}

// The size of the first image: the decoders give each frame's own size, not the logical screen's.
bool ReadGifHeader(const unsigned char* file, std::size_t size, PictureHeader* header) {
  constexpr std::size_t kScreen = 13;  // signature, logical screen descriptor
  if (size < kScreen) return false;
  const unsigned flags = file[10];
  if (file[12] != 0) return false;  // a pixel aspect ratio, which decoders turn into resolutions differently
  std::size_t at = kScreen;
  if (flags & 0x80) {
    const std::size_t table = std::size_t{3} << ((flags & 7) + 1);
    if (table > size - at) return false;
    at += table;
  }
  for (;;) {
    if (at >= size) return false;
    const unsigned introducer = file[at];
    if (introducer == 0x21) {  // an extension: label, then sub-blocks
      at += 2;
      if (!SkipSubBlocks(file, size, &at)) return false;
      continue;
    }
    if (introducer != 0x2C) return false;  // the trailer or damage before any image
    if (size - at < 10) return false;
    const unsigned char* image = file + at;
    const std::uint32_t width = LittleEndian16(image + 5), height = LittleEndian16(image + 7);
    if (width == 0 || height == 0) return false;
    header->width = width;
    header->height = height;
    header->bitsPerPixel = 8;
    header->dpiX = kDefaultDpi;
    header->dpiY = kDefaultDpi;
    header->orientation = kUpright;
    return true;
  }
}

}  // namespace

bool ReadPictureHeader(const unsigned char* file, std::size_t size, PictureHeader* header) {
  if (file == nullptr || header == nullptr) return false;
  switch (SniffSignature(file, size)) {
    case Signature::kJpeg:
      return ReadJpegHeader(file, size, header);
    case Signature::kPng:
      return ReadPngHeader(file, size, header);
    case Signature::kGif:
      return ReadGifHeader(file, size, header);
    default:
      return false;
  }
}

PictureHeader UprightPictureHeader(const PictureHeader& stored) {
  PictureHeader upright = stored;
  if (SwapsWidthAndHeight(stored.orientation)) {
    upright.width = stored.height;
    upright.height = stored.width;
    upright.dpiX = stored.dpiY;
    upright.dpiY = stored.dpiX;
  }
  return upright;
}

std::uint16_t DensityField(double dpi) {
  return dpi >= 1 && dpi < 65535 ? static_cast<std::uint16_t>(dpi + 0.5) : 0;
}

}  // namespace zel::plugin
