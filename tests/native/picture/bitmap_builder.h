// Byte-exact bitmap fixtures for the converter tests.
#pragma once

#include <cstdint>
#include <string>

namespace zel::testing {

inline std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }
inline std::string Le32(std::uint32_t v) { return Le16(static_cast<std::uint16_t>(v)) + Le16(static_cast<std::uint16_t>(v >> 16)); }
inline std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// An information header. Bytes after the first 40 (the fields of the longer headers) carry the
// value 200 each, so that a brightness step that touched them would show.
struct Info {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;

  std::string Bytes() const {
    std::string h = Le32(headerSize) + Le32(static_cast<std::uint32_t>(width)) + Le32(static_cast<std::uint32_t>(height)) +
                    Le16(1) + Le16(bitCount) + Le32(compression) + Le32(imageSize) + Le32(2835) + Le32(2835) +
                    Le32(0) + Le32(0);
    if (headerSize > h.size()) h += std::string(headerSize - h.size(), static_cast<char>(200));
    return h;
  }
};

// Colour-table entries blue, green, red, reserved.
inline std::string Entry(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t reserved = 0) {
  return std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(reserved)};
}

// A bitmap file with the information block and pixel data that follow the 14-byte file header.
// The size field holds a value nobody should read; the reserved fields are 0x1111 and 0x2222 so
// that a copied header is recognisable.
inline std::string BmpFile(const std::string& infoBlock, const std::string& pixels) {
  return "BM" + Le32(0xDEADBEEF) + Le16(0x1111) + Le16(0x2222) + Le32(static_cast<std::uint32_t>(14 + infoBlock.size())) +
         infoBlock + pixels;
}

// What the converter writes for such a file: its header with the size field giving the written
// length, then the blocks.
inline std::string ConvertedFile(const std::string& infoBlock, const std::string& pixels) {
  return "BM" + Le32(static_cast<std::uint32_t>(14 + infoBlock.size() + pixels.size())) + Le16(0x1111) + Le16(0x2222) +
         Le32(static_cast<std::uint32_t>(14 + infoBlock.size())) + infoBlock + pixels;
}

// The information block with width and image size replaced, as doubling leaves it.
inline std::string WithWidthAndImageSize(std::string infoBlock, std::uint32_t width, std::uint32_t imageSize) {
  infoBlock.replace(4, 4, Le32(width));
  infoBlock.replace(20, 4, Le32(imageSize));
  return infoBlock;
}

}  // namespace zel::testing
