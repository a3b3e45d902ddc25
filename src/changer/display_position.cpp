#include "changer/display_position.h"

#include "shared/mbcs.h"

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

SplitPath SplitPicturePath(const std::string& path) {
  // The folder ends after the last separator character; a trail byte 0x5C of a kanji is not one.
  std::size_t folderEnd = 0;
  if (path.size() >= 2 && path[1] == ':' && CharacterLengthAt(path, 0) == 1) folderEnd = 2;
  ForEachCharacter(path, [&](std::size_t start, std::size_t length) {
    if (length == 1 && (path[start] == '\\' || path[start] == '/')) folderEnd = start + 1;
  });
  return {path.substr(0, folderEnd), path.substr(folderEnd)};
}

}  // namespace zel
