/*
 * Replaces a picture path with the file found for it, else the base wallpaper's, else empty.
 */
#include "changer/converter.h"
#include "changer/picture_path.h"

namespace zel {

void CWallpaperConverter::ResolvePicture(std::string& picture, const std::string& baseWallpaper) {
  std::string found = FindPictureOnDisk(m_system, picture);
  if (found.empty()) found = FindPictureOnDisk(m_system, baseWallpaper);
  picture = found;
}

}  // namespace zel
