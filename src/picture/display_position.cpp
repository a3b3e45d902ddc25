#include "picture/display_position.h"

namespace zel {

namespace {

constexpr Placement kFill = Placement::kFill;
constexpr Placement kFit = Placement::kFit;

// "WallPaperStyle" 10 and 6 are the desktop's own fill and fit: a desktop that scales further
// monitors by itself does so with them; the changer's bitmap is already the primary one's size.
constexpr DisplayRow kRows[] = {
    {false, false, 0, 0}, {false, false, 0, 1}, {false, false, 2, 0},  // centre, tile, stretch
    {true, false, 0, 0}, {true, false, 0, 1}, {true, false, 2, 0},    // the same, doubled, mirror on the right
    {true, true, 0, 0}, {true, true, 0, 1}, {true, true, 2, 0},       // the same, doubled, mirror on the left
    {false, false, 10, 0, kFill}, {false, false, 6, 0, kFit},         // fill, fit
    {true, false, 10, 0, kFill}, {true, false, 6, 0, kFit},           // the same, doubled, mirror on the right
    {true, true, 10, 0, kFill}, {true, true, 6, 0, kFit},             // the same, doubled, mirror on the left
};
constexpr std::int32_t kLastPosition = static_cast<std::int32_t>(sizeof kRows / sizeof kRows[0]) - 1;

}  // namespace

DisplayRow DisplayRowFor(std::int32_t position) {
  if (position < 0 || position > kLastPosition) position = kDefaultDisplayPosition;
  return kRows[position];
}

}  // namespace zel
