#include "changer/converter.h"
#include "changer/picture_path.h"
#include "shared/file_list.h"

namespace zel {

namespace {

// The first file that the path's name matches in the path's folder, or empty.
std::string FindOnDisk(ISystem& system, const std::string& path) {
  const SplitPath split = SplitPicturePath(path);
  if (split.name.empty()) return std::string();
  CFileList list(system);
  list.Search({split.name, ""}, split.folder);
  const CFileItem* first = list.GetFirst();
  return first != nullptr ? first->GetPath() : std::string();
}

}  // namespace

void CWallpaperConverter::ResolvePicture(std::string& picture, const std::string& baseWallpaper) {
  std::string found = FindOnDisk(m_system, picture);
  if (found.empty()) found = FindOnDisk(m_system, baseWallpaper);
  picture = found;
}

}  // namespace zel
