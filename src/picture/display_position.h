// How each display position lays the picture out: mirror doubling for the conversion, the
// placement and the two desktop values. Positions 0 to 2 are centre, tile and stretch; 3 to 8 show
// the picture twice as wide with its mirror image on the right (3 to 5) or on the left (6 to 8);
// 9 and 10 fill and fit the screen, 11 and 12 do the same doubled with the mirror on the right,
// 13 and 14 with the mirror on the left.
#pragma once

#include <cstdint>

namespace zel {

// Who scales the picture to the screen: the desktop, from the two values (centre, tile,
// stretch), or the changer, which renders it at the screen's size (Fill, Fit).
enum class Placement { kByDesktop, kFill, kFit };

struct DisplayRow {
  bool doubling;     // twice as wide with the mirror image
  bool mirrorFirst;  // the mirror image on the left
  int style;        // "WallPaperStyle"
  int tile;         // "TileWallPaper"
  Placement placement = Placement::kByDesktop;
};

constexpr int kDefaultDisplayPosition = 2;

// The row for a display position; a position outside 0 to 14 (a hand-edited settings file, or -1
// from an editor list without a selection) uses the default row 2.
DisplayRow DisplayRowFor(std::int32_t position);

}  // namespace zel
