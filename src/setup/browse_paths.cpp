#include "setup/browse_paths.h"

#include "shared/mbcs.h"

namespace zel {

namespace {

// The last whole character of text when it is a single byte, else 0.
char LastSingleByteCharacter(const std::string& text) {
  char last = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      last = 0;
      i += 2;
    } else {
      last = text[i];
      i += 1;
    }
  }
  return last;
}

}  // namespace

std::string InitialFileName(const std::string& path, const std::string& wildcard) {
  const char last = LastSingleByteCharacter(path);
  if (path.empty() || last == ':' || last == '\\') return path + wildcard;
  return path;
}

std::string FileDialogFilter(const std::string& filter) {
  std::string result;
  result.reserve(filter.size() + 2);
  for (std::size_t i = 0; i < filter.size();) {
    const unsigned char c = static_cast<unsigned char>(filter[i]);
    if (IsLeadByte(c) && i + 1 < filter.size()) {
      result.append(filter, i, 2);
      i += 2;
    } else {
      result.push_back(c == '|' ? '\0' : filter[i]);
      i += 1;
    }
  }
  result.append(2, '\0');
  return result;
}

}  // namespace zel
