#include "setup/browse_paths.h"

#include "shared/mbcs.h"

namespace zel {

std::string InitialFileName(const std::string& path, const std::string& wildcard) {
  const char last = LastSingleByteCharacter(path);
  if (path.empty() || last == ':' || last == '\\') return path + wildcard;
  return path;
}

std::string FileDialogFilter(const std::string& filter) {
  std::string result;
  result.reserve(filter.size() + 2);
  ForEachCharacter(filter, [&](std::size_t start, std::size_t length) {
    if (length == 1 && filter[start] == '|') {
      result.push_back('\0');
    } else {
      result.append(filter, start, length);
    }
  });
  result.append(2, '\0');
  return result;
}

}  // namespace zel
