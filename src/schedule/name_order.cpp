#include "schedule/name_order.h"

#include <cstdint>

#include "shared/mbcs.h"

namespace zel {

namespace {

bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Hiragana and katakana as CP932 stores them: the sound's place (the hiragana's, in their
// order), or -1 for any other character.
int KanaSound(unsigned lead, unsigned trail, int* type) {
  const unsigned code = (lead << 8) | trail;
  if (code >= 0x829F && code <= 0x82F1) {
    *type = 0;
    return static_cast<int>(code - 0x829F);
  }
  if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) {
    *type = 1;
    return static_cast<int>(code - 0x8340 - (code > 0x837F ? 1 : 0));
  }
  return -1;
}

// Small kana (ぁぃぅぇぉっゃゅょゎ and their katakana) sort with the large kana that follows them.
bool IsSmallKana(int sound) {
  switch (sound) {
    case 0: case 2: case 4: case 6: case 8:  // ぁぃぅぇぉ
    case 34:                                 // っ
    case 66: case 68: case 70:               // ゃゅょ
    case 77:                                 // ゎ
      return true;
    default: return false;
  }
}

// The weight of a one-byte symbol: symbols sort before digits and letters, in this order.
int SymbolWeight(unsigned char c) {
  static const char kOrder[] = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
  for (int i = 0; kOrder[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(kOrder[i]) == c) return i;
  }
  return 64 + c;  // control bytes and the rest after the listed ones, by their value
}

// One character's sort key: its class first, then its place within the class, then a tie-break
// that only tells apart characters of the same sound (hiragana before katakana, small first).
struct CharKey {
  int group = 0;   // 0 symbol, 2 letter, 3 half-width katakana, 4 kana, 5 other two-byte
  int primary = 0;
  int tertiary = 0;
};

CharKey KeyOf(const std::string& text, std::size_t i, std::size_t length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  CharKey key;
  if (length == 1) {
    if (c >= 'A' && c <= 'Z') {
      key.group = 2;
      key.primary = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      key.group = 2;
      key.primary = c - 'a';
    } else if (c >= 0xA1 && c <= 0xDF) {
      key.group = 3;
      key.primary = c;
    } else {
      key.group = 0;
      key.primary = SymbolWeight(c);
    }
    return key;
  }
  const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
  int type = 0;
  const int sound = KanaSound(c, trail, &type);
  if (sound >= 0) {
    key.group = 4;
    const bool small = IsSmallKana(sound);
    key.primary = small ? sound + 1 : sound;
    key.tertiary = type * 2 + (small ? 0 : 1);
    return key;
  }
  key.group = 5;
  key.primary = (c << 8) | trail;
  return key;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

int CompareNames(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = IsAsciiDigit(static_cast<unsigned char>(a[i]));
    const bool digitB = IsAsciiDigit(static_cast<unsigned char>(b[j]));
    if (digitA && digitB) {
      // The numbers the runs spell: leading zeros aside, the longer run is the larger number,
      // and runs of one length compare digit by digit (no overflow however long the run).
      std::size_t endA = i;
      while (endA < a.size() && IsAsciiDigit(static_cast<unsigned char>(a[endA]))) ++endA;
      std::size_t endB = j;
      while (endB < b.size() && IsAsciiDigit(static_cast<unsigned char>(b[endB]))) ++endB;
      std::size_t startA = i;
      while (startA + 1 < endA && a[startA] == '0') ++startA;
      std::size_t startB = j;
      while (startB + 1 < endB && b[startB] == '0') ++startB;
      const std::size_t lengthA = endA - startA;
      const std::size_t lengthB = endB - startB;
      if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
      const int digits = a.compare(startA, lengthA, b, startB, lengthB);
      if (digits != 0) return Sign(digits);
      i = endA;
      j = endB;
      continue;
    }
    // A number sorts before any other character.
    if (digitA) return -1;
    if (digitB) return 1;
    const std::size_t lengthA = CharacterLengthAt(a, i);
    const std::size_t lengthB = CharacterLengthAt(b, j);
    const CharKey keyA = KeyOf(a, i, lengthA);
    const CharKey keyB = KeyOf(b, j, lengthB);
    if (keyA.group != keyB.group) return keyA.group < keyB.group ? -1 : 1;
    if (keyA.primary != keyB.primary) return keyA.primary < keyB.primary ? -1 : 1;
    if (keyA.tertiary != keyB.tertiary) return keyA.tertiary < keyB.tertiary ? -1 : 1;
    i += lengthA;
    j += lengthB;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool NameBefore(const std::string& a, const std::string& b) {
  const int order = CompareNames(a, b);
  if (order != 0) return order < 0;
  return a < b;
}

}  // namespace zel
