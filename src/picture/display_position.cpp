#include "picture/display_position.h"

namespace zel {

namespace {

constexpr Placement kFill = Placement::kFill;
constexpr Placement kFit = Placement::kFit;

// "WallPaperStyle" 10 and 6 are the desktop's own fill and fit: a desktop that scales further
// monitors by itself does so with them; the changer's bitmap is already the primary one's size.
constexpr DisplayRow kRows[] = {
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 2, 0},                        // centre, tile, stretch
    {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 2, 0},                        // the same, doubled, mirror on the right
    {1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 2, 0},                        // the same, doubled, mirror on the left
    {0, 0, 10, 0, kFill}, {0, 0, 6, 0, kFit},                        // fill, fit
    {1, 0, 10, 0, kFill}, {1, 0, 6, 0, kFit},                        // the same, doubled, mirror on the right
    {1, 1, 10, 0, kFill}, {1, 1, 6, 0, kFit},                        // the same, doubled, mirror on the left
};
constexpr std::int32_t kLastPosition = static_cast<std::int32_t>(sizeof kRows / sizeof kRows[0]) - 1;

}  // namespace

DisplayRow DisplayRowFor(std::int32_t position) {
  if (position < 0 || position > kLastPosition) position = kDefaultDisplayPosition;
  return kRows[position];
}

}  // namespace zel
