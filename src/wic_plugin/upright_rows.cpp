#include "wic_plugin/upright_rows.h"

#include <cstring>

#include "wic_plugin/exif_orientation.h"

namespace zel::plugin {

bool SwapsWidthAndHeight(int orientation) { return orientation >= 5 && orientation <= 8; }

void UprightSize(int orientation, std::uint32_t width, std::uint32_t height, std::uint32_t* uprightWidth,
                 std::uint32_t* uprightHeight) {
  const bool swap = SwapsWidthAndHeight(orientation);
  *uprightWidth = swap ? height : width;
  *uprightHeight = swap ? width : height;
}

void PlaceUprightBand(const unsigned char* band, std::uint32_t top, std::uint32_t rowCount, std::uint32_t width,
                      std::uint32_t height, int orientation, unsigned char* upright) {
  if (!IsValidOrientation(orientation)) orientation = kUpright;
  if (top >= height) return;
  if (rowCount > height - top) rowCount = height - top;
  std::uint32_t uprightWidth, uprightHeight;
  UprightSize(orientation, width, height, &uprightWidth, &uprightHeight);
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(uprightWidth);  // in pixels
  for (std::uint32_t r = 0; r < rowCount; ++r) {
    const std::uint32_t y = top + r;
    // Where the stored row's first pixel goes in the upright picture (column, row), and how far
    // each next pixel of the stored row moves there, in pixels.
    std::ptrdiff_t column = 0, line = 0, step = 1;
    switch (orientation) {
      case 1: column = 0, line = y, step = 1; break;                         // as stored
      case 2: column = width - 1, line = y, step = -1; break;                // mirrored left to right
      case 3: column = width - 1, line = height - 1 - y, step = -1; break;   // turned by a half
      case 4: column = 0, line = height - 1 - y, step = 1; break;            // mirrored top to bottom
      case 5: column = y, line = 0, step = row; break;                       // rows become columns
      case 6: column = height - 1 - y, line = 0, step = row; break;          // turned a quarter clockwise
      case 7: column = height - 1 - y, line = width - 1, step = -row; break;  // rows become columns, reversed
      case 8: column = y, line = width - 1, step = -row; break;              // turned a quarter anticlockwise
    }
    const unsigned char* source = band + std::size_t{r} * width * 4;
    std::ptrdiff_t target = line * row + column;
    for (std::uint32_t x = 0; x < width; ++x, target += step) {
      std::memcpy(upright + target * 4, source + std::size_t{x} * 4, 4);
    }
  }
}

}  // namespace zel::plugin
