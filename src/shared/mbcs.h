// Byte-string helpers for paths in the Japanese multibyte code page (CP932). Several kanji
// carry 0x5C ('\') as their second byte, so "ends with a backslash" has to walk the characters.
#pragma once

#include <string>

namespace zel {

// True for a byte that starts a two-byte CP932 character.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True when the last character (not merely the last byte) of text is a backslash.
bool EndsWithBackslash(const std::string& text);

// text with one backslash appended unless its last character already is one.
std::string WithTrailingBackslash(const std::string& text);

// ASCII-only lower case; every other byte is kept.
std::string AsciiLower(const std::string& text);

}  // namespace zel
