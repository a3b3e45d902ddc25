// The loop list with every folder entry replaced by its pictures, in order: the list the loop
// runs over. A picture line is one place; a folder line is one place per picture of its tree, and
// one place when it has none (missing, unreadable, empty), which shows the base wallpaper as a
// missing picture does. The loop position, the hand-over value and the per-monitor steps count in
// these places; the loop header's count stays the number of lines. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schedule/picture_folder.h"

namespace zel {

class ISystem;

// One place of the expanded list.
struct LoopPlace {
  std::string picture;   // the full path of the picture; empty for a folder with no picture
  std::size_t line = 0;  // the loop list line it comes from (counting from 0)
  std::string folder;    // the folder entry (full path with final backslash); empty for a picture line
};

class CExpandedLoop {
 public:
  // The lines as stored (each through GetFullPath); folder lines are listed through folders.
  // lineCount is the header's count: lines it counts that the list does not hold as complete
  // lines (after `lines`) are one place each that shows nothing (the base wallpaper).
  void Build(ISystem& system, IFolderPictures& folders, const std::vector<std::string>& lines, std::size_t lineCount);

  std::size_t Size() const { return m_total; }
  // Place `index` (< Size()).
  LoopPlace At(std::size_t index) const;
  // The index of the place showing `picture` (a full path), looked for at hint first; Size()
  // when no place shows it.
  std::size_t Find(const std::string& picture, std::size_t hint) const;
  // The places of line `line` begin at this index.
  std::size_t FirstPlaceOf(std::size_t line) const;
  bool HasFolder() const { return m_hasFolder; }

 private:
  struct Line {
    std::string path;  // a picture's full path, or the folder entry
    std::shared_ptr<const PictureFolder> folder;  // null for a picture line
    std::size_t first = 0;                        // its first place
    std::size_t places = 1;
  };
  std::vector<Line> m_lines;
  std::size_t m_total = 0;
  std::size_t m_listed = 0;  // the places of the lines held (the rest are missing lines)
  bool m_hasFolder = false;
};

}  // namespace zel
