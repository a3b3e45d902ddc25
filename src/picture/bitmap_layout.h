// The fields of a bitmap's information header as the converter and the renderer read them, with
// the checks that keep every later step inside the blocks. Window-free.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zel {

// Sizes of the bitmap layouts (all integers little-endian).
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;  // the smallest information header the converter reads

// Bytes a row of width pixels at bitCount bits per pixel occupies, padded to a multiple of 4.
std::uint64_t RowStride(std::uint64_t width, unsigned bitCount);

// Information-header fields the converter reads or changes.
constexpr std::size_t kHeaderSizeField = 0;
constexpr std::size_t kWidthField = 4;
constexpr std::size_t kHeightField = 8;
constexpr std::size_t kBitCountField = 14;
constexpr std::size_t kCompressionField = 16;
constexpr std::size_t kImageSizeField = 20;
constexpr std::size_t kAlphaMaskField = 52;  // in headers of 56 bytes and more

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kMaskBytes = 12;  // three bit-field masks after a 40-byte header

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// What the information header says about the picture, checked for sizes the converter can
// hold: a known header size inside the block, a positive width, a height other than 0 (negative:
// rows stored top-down), a supported bit count with a compression that fits it, and rows whose
// total fits the 32-bit image-size field.
struct Layout {
  std::uint32_t headerSize = 0;
  std::uint32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t rows = 0;
  unsigned bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint64_t stride = 0;
  std::uint64_t rowBytes = 0;  // stride x rows
  bool IsRunLength() const { return compression == kRle8 || compression == kRle4; }
  bool IsTopDown() const { return height < 0; }
};

bool ReadLayout(const std::vector<std::uint8_t>& info, Layout* layout);

// The red, green and blue masks of a 16- or 32-bit picture: the bit fields the header gives (at
// the same place after a 40-byte header and inside the longer ones), or 5-5-5 and 8-8-8 for
// uncompressed pixels. False when bit fields are asked for but the block holds no masks.
bool ReadColourMasks(const std::vector<std::uint8_t>& info, const Layout& layout, std::array<std::uint32_t, 3>* masks);

// The alpha mask of a 32-bit picture: the header's own field with bit fields in a header of 56
// bytes or more, the fourth byte of uncompressed pixels, 0 otherwise.
std::uint32_t ReadAlphaMask(const std::vector<std::uint8_t>& info, const Layout& layout);

// One channel of a packed pixel: the bits of its mask, as a number from 0 to max.
struct Channel {
  std::uint32_t mask = 0;
  unsigned shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while ((mask >> shift & 1u) == 0) ++shift;
    max = mask >> shift;
  }
  // The channel of pixel scaled by percent (the 24-bit rounding: the remainder dropped, the
  // result clamped to the channel's range), in place; the bits outside the mask as they were.
  std::uint32_t Scaled(std::uint32_t pixel, int percent) const {
    if (mask == 0) return pixel;
    const std::int64_t value = (pixel & mask) >> shift;
    const std::int64_t scaled = std::clamp<std::int64_t>(value * percent / 100, 0, max);
    return (pixel & ~mask) | (static_cast<std::uint32_t>(scaled) << shift & mask);
  }
  // The channel's value widened (or narrowed) to 0..255, rounded to the nearest.
  std::uint8_t Byte(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t value = ((pixel & mask) >> shift) & max;
    return static_cast<std::uint8_t>((value * 255 * 2 + max) / (2ull * max));
  }
};

}  // namespace zel
