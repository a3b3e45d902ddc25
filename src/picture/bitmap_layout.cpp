/*
 * Turns the bytes of an information header into a checked Layout and the colour masks that go with
 * it. ReadLayout comes first, and its result counts only when it returns true. The two mask
 * readers then choose by that Layout's compression and bit count, and test the block's size again
 * before they read a mask from it.
 */
#include "picture/bitmap_layout.h"

namespace zel {

namespace {

bool IsSupportedBitCount(unsigned bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Header sizes that begin with the 40-byte information header: the 40-byte header itself and
// its extensions with masks (52, 56), colour space (108) and profile fields (124).
bool IsKnownHeaderSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

bool ReadLayout(const std::vector<std::uint8_t>& info, Layout* layout) {
  if (info.size() < kInfoHeaderSize) return false;
  const std::uint8_t* h = info.data();
  layout->headerSize = Get32(h + kHeaderSizeField);
  if (!IsKnownHeaderSize(layout->headerSize) || layout->headerSize > info.size()) return false;
  const auto width = static_cast<std::int32_t>(Get32(h + kWidthField));
  layout->height = static_cast<std::int32_t>(Get32(h + kHeightField));
  layout->bitCount = Get16(h + kBitCountField);
  layout->compression = Get32(h + kCompressionField);
  layout->imageSize = Get32(h + kImageSizeField);
  // The smallest 32-bit height has no positive counterpart, so negating it for rows below would
  // overflow.
  if (width <= 0 || layout->height == 0 || layout->height == std::numeric_limits<std::int32_t>::min()) return false;
  layout->width = static_cast<std::uint32_t>(width);
  layout->rows = static_cast<std::uint32_t>(layout->height < 0 ? -layout->height : layout->height);
  if (!IsSupportedBitCount(layout->bitCount)) return false;
  switch (layout->compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      // Run-length data is stored bottom-up only.
      if (layout->bitCount != (layout->compression == kRle8 ? 8u : 4u) || layout->height < 0) return false;
      break;
    case kBitFields:
      if (layout->bitCount != 16 && layout->bitCount != 32) return false;
      break;
    default:
      return false;  // embedded JPEG or PNG data, or masks the desktop does not read
  }
  layout->stride = RowStride(layout->width, layout->bitCount);
  // Both factors are bounded, stride below 2^33 and rows below 2^31, so the product cannot wrap in
  // 64 bits before it is compared with kMax32.
  layout->rowBytes = layout->stride * layout->rows;
  return layout->rowBytes <= kMax32;
}

bool ReadColourMasks(const std::vector<std::uint8_t>& info, const Layout& layout, std::array<std::uint32_t, 3>* masks) {
  // Uncompressed pixels carry no masks in the header; every bit count but 16 gets the 8-8-8 set
  // here.
  if (layout.compression == kRgb) {
    *masks = layout.bitCount == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                   : std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    return true;
  }
  if (info.size() < kInfoHeaderSize + kMaskBytes) return false;
  for (std::size_t i = 0; i < 3; ++i) (*masks)[i] = Get32(info.data() + kInfoHeaderSize + 4 * i);
  // A 16-bit pixel has no higher bits, and a mask reaching past them would give Channel too large
  // a max: 0x1F800 would give 63, but cut to 0xF800 it gives 31.
  if (layout.bitCount == 16) {
    for (std::uint32_t& mask : *masks) mask &= 0xFFFF;
  }
  return true;
}

std::uint32_t ReadAlphaMask(const std::vector<std::uint8_t>& info, const Layout& layout) {
  if (layout.bitCount != 32) return 0;
  if (layout.compression == kRgb) return 0xFF000000u;
  // Headers of 40 and 52 bytes end before this field, so what lies there is not an alpha mask and
  // the result is 0.
  if (layout.headerSize >= kAlphaMaskField + 4 && info.size() >= kAlphaMaskField + 4) return Get32(info.data() + kAlphaMaskField);
  return 0;
}

// Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
std::uint64_t RowStride(std::uint64_t width, unsigned bitCount) { return (width * bitCount + 31) / 32 * 4; }

}  // namespace zel
