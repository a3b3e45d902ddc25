// How each display position lays the picture out: mirror doubling for the conversion and the two
// desktop values. Positions 0 to 2 are the editor's list; 3 to 8 show the picture twice as wide
// with its mirror image on the right (3 to 5) or on the left (6 to 8).
#pragma once

#include <cstdint>
#include <string>

namespace zel {

struct DisplayRow {
  int doubling;     // 1: twice as wide with the mirror image
  int mirrorFirst;  // 1: the mirror image on the left
  int style;        // "WallPaperStyle"
  int tile;         // "TileWallPaper"
};

constexpr int kDefaultDisplayPosition = 2;

// The row for a display position; a position outside 0 to 8 (a hand-edited settings file, or -1
// from an editor list without a selection) uses the default row 2.
DisplayRow DisplayRowFor(std::int32_t position);

// A path split the way _splitpath does, into the folder (drive and directory, ending with the
// separator, or empty) and the name (file name and extension).
struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath SplitPicturePath(const std::string& path);

}  // namespace zel
