// Turning and mirroring a decoded picture so that it shows upright, as its orientation (1 to 8,
// see exif_orientation.h) asks. The picture arrives as top-down rows of 4-byte pixels, a band of
// rows at a time, and each band is placed straight into the upright picture, so no second copy
// of the whole stored picture is needed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::plugin {

// True when the orientation turns the picture by a quarter (5 to 8): width and height change
// places.
bool SwapsWidthAndHeight(int orientation);

// The upright picture's width and height for a stored picture of width x height.
void UprightSize(int orientation, std::uint32_t width, std::uint32_t height, std::uint32_t* uprightWidth,
                 std::uint32_t* uprightHeight);

// Places rows top to top + rowCount - 1 of a stored width x height picture (band: rowCount rows
// of width 4-byte pixels, one after the other) into upright, the top-down rows of 4-byte pixels
// of the upright picture (UprightSize, rows of uprightWidth * 4 bytes). An orientation outside 1
// to 8 is taken as 1; rows of the band beyond the stored picture's height are left out.
void PlaceUprightBand(const unsigned char* band, std::uint32_t top, std::uint32_t rowCount, std::uint32_t width,
                      std::uint32_t height, int orientation, unsigned char* upright);

}  // namespace zel::plugin
