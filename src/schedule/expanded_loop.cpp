/*
 * Turns the loop lines into one run of numbered places and maps between place numbers and
 * pictures. Build adds up the places line by line, so each line knows its first one; At searches
 * those starts, and Find goes from a picture back to its number. Build has to run first, and the
 * lookups then work on the folder listings it kept.
 */
#include "schedule/expanded_loop.h"

#include <algorithm>

#include "schedule/folder_entry.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"

namespace zel {

void CExpandedLoop::Build(ISystem& system, IFolderPictures& folders, const std::vector<std::string>& lines,
                          std::size_t lineCount) {
  m_lines.clear();
  m_lines.reserve(lines.size());
  m_total = 0;
  m_hasFolder = false;
  for (const std::string& text : lines) {
    Line line;
    line.first = m_total;
    if (IsFolderEntry(system, text)) {
      line.path = WithTrailingBackslash(GetFullPath(system, text));
      line.folder = folders.Pictures(line.path);
      // A folder with no picture keeps one place: the base wallpaper at its turn.
      line.places = std::max<std::size_t>(line.folder->pictures.Size(), 1);
      m_hasFolder = true;
    } else {
      line.path = GetFullPath(system, text);
    }
    // Lines of 1, 3 and 1 places start at 0, 1 and 4. Since no line has zero places, the starts
    // rise strictly, which At's search relies on.
    m_total += line.places;
    m_lines.push_back(std::move(line));
  }
  m_listed = m_total;
  if (lineCount > lines.size()) m_total += lineCount - lines.size();
}

LoopPlace CExpandedLoop::At(std::size_t index) const {
  // The line whose places hold index: the last one starting at or before it.
  auto it = std::upper_bound(m_lines.begin(), m_lines.end(), index,
                             [](std::size_t value, const Line& line) { return value < line.first; });
  LoopPlace place;
  if (index >= m_listed) {
    place.line = m_lines.size() + (index - m_listed);
    return place;
  }
  if (it == m_lines.begin()) return place;
  --it;
  place.line = static_cast<std::size_t>(it - m_lines.begin());
  if (!it->folder) {
    place.picture = it->path;
    return place;
  }
  place.folder = it->path;
  const std::size_t within = index - it->first;
  if (within < it->folder->pictures.Size()) place.picture = it->folder->pictures.At(within);
  return place;
}

std::size_t CExpandedLoop::Find(const std::string& picture, std::size_t hint) const {
  if (picture.empty()) return m_total;
  // A picture listed more than once has several places: the hint keeps the caller at its own,
  // while the scan below returns the first.
  if (hint < m_total && At(hint).picture == picture) return hint;
  for (const Line& line : m_lines) {
    if (!line.folder) {
      if (line.path == picture) return line.first;
      continue;
    }
    const std::size_t found = line.folder->pictures.Find(picture);
    if (found < line.folder->pictures.Size()) return line.first + found;
  }
  return m_total;
}

std::size_t CExpandedLoop::FirstPlaceOf(std::size_t line) const {
  return line < m_lines.size() ? m_lines[line].first : m_total;
}

}  // namespace zel
