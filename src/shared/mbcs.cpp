/*
 * Answers questions about a path's last character by walking whole characters from the start.
 */
#include "shared/mbcs.h"

namespace zel {

char LastSingleByteCharacter(const std::string& text) {
  char last = 0;
  // A two-byte character resets the result to 0, so text ending in 0x83 0x5C still gets a
  // backslash appended.
  ForEachCharacter(text, [&](std::size_t start, std::size_t length) { last = length == 1 ? text[start] : 0; });
  return last;
}

bool EndsWithBackslash(const std::string& text) { return LastSingleByteCharacter(text) == '\\'; }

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
