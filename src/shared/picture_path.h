// Splitting a picture's path into its folder and its file name, CP932-aware, and finding the
// picture on disk by that name.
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

class ISystem;

// The picture on disk: its folder searched with its name as the pattern (letter case ignored), the
// first match with the spelling stored on disk; empty when nothing matches.
std::string FindPictureOnDisk(ISystem& system, const std::string& path);

}  // namespace zel
