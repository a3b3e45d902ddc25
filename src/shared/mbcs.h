// Byte-string helpers for paths in the Japanese multibyte code page (CP932). Several kanji
// carry 0x5C ('\') as their second byte, so "ends with a backslash" or "the last separator" has
// to walk the characters; every such walk goes through ForEachCharacter.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

// True for a byte that starts a two-byte CP932 character.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The length in bytes (1 or 2) of the character that starts at text[i], i < text.size(). A lead
// byte in the last place has no second byte and counts as a character of its own.
inline std::size_t CharacterLengthAt(const std::string& text, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Calls visit(start, length) for each character of text in order; length is 1 or 2.
template <typename Visit>
void ForEachCharacter(const std::string& text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLengthAt(text, i);
    visit(i, length);
    i += length;
  }
}

// The last character of text when it is a single byte, else 0 (also for empty text).
char LastSingleByteCharacter(const std::string& text);

// True when the last character (not merely the last byte) of text is a backslash.
bool EndsWithBackslash(const std::string& text);

// text with one backslash appended unless its last character already is one.
std::string WithTrailingBackslash(const std::string& text);

// ASCII-only lower case; every other byte is kept.
std::string AsciiLower(const std::string& text);

}  // namespace zel
