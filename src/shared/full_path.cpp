/*
 * Makes paths absolute but passes web, FTP and network paths through; the length check comes
 * first, so even an over-long one of those comes back empty.
 */
#include "shared/full_path.h"

#include "shared/mbcs.h"
#include "shared/system.h"

namespace zel {

std::string GetFullPath(ISystem& system, const std::string& path) {
  if (path.size() >= kFullPathBufferSize) return std::string();
  const std::string lower = AsciiLower(path);
  for (const char* prefix : {"http://", "ftp://", "\\\\"}) {
    if (lower.compare(0, std::char_traits<char>::length(prefix), prefix) == 0) return path;
  }
  std::string full;
  if (path.empty() || !system.FullPathName(path, kFullPathBufferSize, &full)) return std::string();
  return full;
}

}  // namespace zel
