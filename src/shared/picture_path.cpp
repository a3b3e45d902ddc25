#include "shared/picture_path.h"

#include "shared/file_list.h"
#include "shared/mbcs.h"

namespace zel {

SplitPath SplitPicturePath(const std::string& path) {
  // The folder ends after the last separator character; a trail byte 0x5C of a kanji is not one.
  std::size_t folderEnd = 0;
  if (path.size() >= 2 && path[1] == ':' && CharacterLengthAt(path, 0) == 1) folderEnd = 2;
  ForEachCharacter(path, [&](std::size_t start, std::size_t length) {
    if (length == 1 && (path[start] == '\\' || path[start] == '/')) folderEnd = start + 1;
  });
  return {path.substr(0, folderEnd), path.substr(folderEnd)};
}

std::string FindPictureOnDisk(ISystem& system, const std::string& path) {
  const SplitPath split = SplitPicturePath(path);
  if (split.name.empty()) return std::string();
  CFileList list(system);
  list.Search({split.name, ""}, split.folder);
  const CFileItem* first = list.GetFirst();
  return first != nullptr ? first->GetPath() : std::string();
}

}  // namespace zel
