// The work on pixel rows that the converter's steps share: brightness scaled byte by byte or
// channel by channel, a row doubled with its mirror image, the size of a doubled pixel block.
// Window-free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/bitmap_layout.h"

namespace zel {

// The result of one byte scaled by percent, clamped to a byte.
std::uint8_t Scale(unsigned value, int percent);

// Scales count bytes by percent.
void ScaleBytes(std::uint8_t* bytes, std::size_t count, int percent);

// Dims 16- and 32-bit pixels channel by channel; padding and the bits of no colour mask (alpha,
// unused bits) are left as they are. The tables are made once for a picture.
struct ChannelDimmer {
  ChannelDimmer(unsigned bitCount, const std::array<std::uint32_t, 3>& masks, int percent)
      : bits(bitCount), channels{Channel(masks[0]), Channel(masks[1]), Channel(masks[2])}, percent(percent) {
    if (bits == 16) {
      // Every 16-bit value has its answer in one table.
      wordTable.resize(0x10000);
      for (std::uint32_t v = 0; v < 0x10000; ++v) wordTable[v] = static_cast<std::uint16_t>(ScalePixel(v));
      return;
    }
    // At 32 bits, channels of whole bytes (the usual 8-8-8 masks) are scaled byte by byte.
    for (const Channel& c : channels) byteChannels = byteChannels && (c.mask == 0 || (c.max == 0xFF && c.shift % 8 == 0));
    for (unsigned v = 0; v < 256; ++v) byteTable[v] = Scale(v, percent);
  }

  std::uint32_t ScalePixel(std::uint32_t pixel) const {
    for (const Channel& c : channels) pixel = c.Scaled(pixel, percent);
    return pixel;
  }

  void Row(std::uint8_t* p, std::uint32_t width) const {
    if (bits == 16) {
      for (std::uint32_t x = 0; x < width; ++x, p += 2) {
        const std::uint16_t v = wordTable[Get16(p)];
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
      }
      return;
    }
    if (byteChannels) {
      for (std::uint32_t x = 0; x < width; ++x, p += 4) {
        for (const Channel& c : channels) {
          if (c.mask != 0) p[c.shift / 8] = byteTable[p[c.shift / 8]];
        }
      }
      return;
    }
    for (std::uint32_t x = 0; x < width; ++x, p += 4) Put32(p, ScalePixel(Get32(p)));
  }

  unsigned bits;
  Channel channels[3];
  int percent;
  bool byteChannels = true;
  std::vector<std::uint16_t> wordTable;
  std::array<std::uint8_t, 256> byteTable{};
};

// Writes the row's w pixels in order at position 0 and mirrored after them (or the other way
// round) into the outStride bytes at out, padding included. in and out do not overlap.
void DoubleRow(const std::uint8_t* in, std::uint8_t* out, std::size_t outStride, std::uint32_t w, unsigned bitCount,
               bool mirrorFirst);

// The pixel block of the doubled picture: twice the image size, and at least the rows of the
// doubled stride. 0 when the doubled picture does not fit the header's 32-bit fields or memory
// (a block is at most PTRDIFF_MAX bytes; on 32-bit Windows that is below 4 GB).
std::uint64_t DoubledBlockSize(const Layout& layout, std::uint32_t imageSize);

}  // namespace zel
