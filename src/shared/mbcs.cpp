#include "shared/mbcs.h"

namespace zel {

bool EndsWithBackslash(const std::string& text) {
  bool lastIsBackslash = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      lastIsBackslash = false;
      i += 2;
    } else {
      lastIsBackslash = (c == '\\');
      i += 1;
    }
  }
  return lastIsBackslash;
}

std::string WithTrailingBackslash(const std::string& text) {
  return EndsWithBackslash(text) ? text : text + "\\";
}

std::string AsciiLower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace zel
