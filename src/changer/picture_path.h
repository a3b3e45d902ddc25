// Splitting a picture's path into its folder and its file name, CP932-aware.
#pragma once

#include <string>

namespace zel {

// A path split the way _splitpath does, into the folder (drive and directory, ending with the
// separator, or empty) and the name (file name and extension).
struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath SplitPicturePath(const std::string& path);

}  // namespace zel
