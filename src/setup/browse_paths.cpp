/*
 * Prepares the two texts a file chooser starts from, its initial name and its filter.
 */
#include "setup/browse_paths.h"

#include "shared/mbcs.h"

namespace zel {

std::string InitialFileName(const std::string& path, const std::string& wildcard) {
  const char last = LastSingleByteCharacter(path);
  // With "*.bmp", "C:\pics\" becomes "C:\pics\*.bmp", while "C:\pics\a.bmp" comes back as it is.
  if (path.empty() || last == ':' || last == '\\') return path + wildcard;
  return path;
}

std::wstring FileDialogFilter(const std::wstring& filter) {
  std::wstring result = filter;
  for (wchar_t& character : result) {
    if (character == L'|') character = L'\0';
  }
  result.append(2, L'\0');
  return result;
}

}  // namespace zel
