#include "schedule/name_order.h"

#include <cstdint>

#include "shared/mbcs.h"

namespace zel {

namespace {

bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The kana of CP932 in hiragana order (ぁ to ん, then ヴ ヵ ヶ, which only katakana has): the
// sound's place, its voicing (0 plain, 1 voiced, 2 half-voiced) and whether it is a small kana,
// which sorts with its large one.
struct KanaWeight {
  std::uint8_t sound;
  std::uint8_t voicing;
  std::uint8_t small;
};
constexpr KanaWeight kKana[] = {
    {0, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {2, 0, 1}, {2, 0, 0}, {3, 0, 1}, {3, 0, 0},
    {4, 0, 1}, {4, 0, 0}, {5, 0, 0}, {5, 1, 0}, {6, 0, 0}, {6, 1, 0}, {7, 0, 0}, {7, 1, 0},
    {8, 0, 0}, {8, 1, 0}, {9, 0, 0}, {9, 1, 0}, {10, 0, 0}, {10, 1, 0}, {11, 0, 0}, {11, 1, 0},
    {12, 0, 0}, {12, 1, 0}, {13, 0, 0}, {13, 1, 0}, {14, 0, 0}, {14, 1, 0}, {15, 0, 0}, {15, 1, 0},
    {16, 0, 0}, {16, 1, 0}, {17, 0, 1}, {17, 0, 0}, {17, 1, 0}, {18, 0, 0}, {18, 1, 0}, {19, 0, 0},
    {19, 1, 0}, {20, 0, 0}, {21, 0, 0}, {22, 0, 0}, {23, 0, 0}, {24, 0, 0}, {25, 0, 0}, {25, 1, 0},
    {25, 2, 0}, {26, 0, 0}, {26, 1, 0}, {26, 2, 0}, {27, 0, 0}, {27, 1, 0}, {27, 2, 0}, {28, 0, 0},
    {28, 1, 0}, {28, 2, 0}, {29, 0, 0}, {29, 1, 0}, {29, 2, 0}, {30, 0, 0}, {31, 0, 0}, {32, 0, 0},
    {33, 0, 0}, {34, 0, 0}, {35, 0, 1}, {35, 0, 0}, {36, 0, 1}, {36, 0, 0}, {37, 0, 1}, {37, 0, 0},
    {38, 0, 0}, {39, 0, 0}, {40, 0, 0}, {41, 0, 0}, {42, 0, 0}, {43, 0, 1}, {43, 0, 0}, {44, 0, 0},
    {45, 0, 0}, {46, 0, 0}, {47, 0, 0},
    {2, 1, 0}, {5, 0, 1}, {8, 0, 1},  // ヴ ヵ ヶ
};

// The place of a two-byte CP932 kana in kKana, and whether it is katakana; -1 for any other.
int KanaIndex(unsigned lead, unsigned trail, bool* katakana) {
  const unsigned code = (lead << 8) | trail;
  if (code >= 0x829F && code <= 0x82F1) {
    *katakana = false;
    return static_cast<int>(code - 0x829F);
  }
  if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) {
    *katakana = true;
    return static_cast<int>(code - 0x8340 - (code > 0x837F ? 1 : 0));
  }
  return -1;
}

// The weight of a one-byte symbol: symbols sort before letters, in this order.
int SymbolWeight(unsigned char c) {
  static const char kOrder[] = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
  for (int i = 0; kOrder[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(kOrder[i]) == c) return i;
  }
  return 64 + c;  // control bytes and the rest after the listed ones, by their value
}

// One part of a name as the comparison sees it: a number (a run of ASCII digits) or one
// character with its weights on three levels: what it is (class and place), its voicing, and
// what tells apart otherwise equal characters (small kana before large, hiragana before katakana).
// Read in place, without copying (a listing sorts thousands of names).
struct Part {
  bool number = false;
  std::size_t digitsAt = 0;      // a number's digits in the name, leading zeros left out
  std::size_t digitsLength = 0;  // at least 1 ("0" for zero)
  int group = 0;                 // 0 symbol, 2 letter, 3 half-width katakana, 4 kana, 5 other two-byte
  int primary = 0;
  int secondary = 0;
  int tertiary = 0;
};

// Reads the part at name[*i] and moves *i past it; false at the end.
bool NextPart(const std::string& name, std::size_t* i, Part* part) {
  if (*i >= name.size()) return false;
  *part = Part();
  const unsigned char c = static_cast<unsigned char>(name[*i]);
  if (IsAsciiDigit(c)) {
    std::size_t end = *i;
    while (end < name.size() && IsAsciiDigit(static_cast<unsigned char>(name[end]))) ++end;
    std::size_t start = *i;
    while (start + 1 < end && name[start] == '0') ++start;
    part->number = true;
    part->digitsAt = start;
    part->digitsLength = end - start;
    *i = end;
    return true;
  }
  const std::size_t length = CharacterLengthAt(name, *i);
  if (length == 1) {
    if (c >= 'A' && c <= 'Z') {
      part->group = 2;
      part->primary = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      part->group = 2;
      part->primary = c - 'a';
    } else if (c >= 0xA1 && c <= 0xDF) {
      part->group = 3;
      part->primary = c;
    } else {
      part->group = 0;
      part->primary = SymbolWeight(c);
    }
  } else {
    bool katakana = false;
    const int kana = KanaIndex(c, static_cast<unsigned char>(name[*i + 1]), &katakana);
    if (kana >= 0) {
      const KanaWeight& weight = kKana[kana];
      part->group = 4;
      part->primary = weight.sound;
      part->secondary = weight.voicing;
      part->tertiary = (katakana ? 2 : 0) + (weight.small != 0 ? 0 : 1);
    } else {
      part->group = 5;
      part->primary = (c << 8) | static_cast<unsigned char>(name[*i + 1]);
    }
  }
  *i += length;
  return true;
}

int ComparePrimary(const std::string& nameA, const Part& a, const std::string& nameB, const Part& b) {
  // A number sorts before any character; numbers by their value, however long.
  if (a.number != b.number) return a.number ? -1 : 1;
  if (a.number) {
    if (a.digitsLength != b.digitsLength) return a.digitsLength < b.digitsLength ? -1 : 1;
    const int digits = nameA.compare(a.digitsAt, a.digitsLength, nameB, b.digitsAt, b.digitsLength);
    return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
  }
  if (a.group != b.group) return a.group < b.group ? -1 : 1;
  if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
  return 0;
}

}  // namespace

int CompareNames(const std::string& a, const std::string& b) {
  // What the parts are decides first, over the whole name; then their voicing; then the
  // differences that remain (small kana, kana type).
  Part partA;
  Part partB;
  std::size_t i = 0;
  std::size_t j = 0;
  int secondary = 0;
  int tertiary = 0;
  for (;;) {
    const bool moreA = NextPart(a, &i, &partA);
    const bool moreB = NextPart(b, &j, &partB);
    if (!moreA || !moreB) {
      if (moreA != moreB) return moreA ? 1 : -1;
      break;
    }
    const int order = ComparePrimary(a, partA, b, partB);
    if (order != 0) return order;
    if (secondary == 0 && partA.secondary != partB.secondary) secondary = partA.secondary < partB.secondary ? -1 : 1;
    if (tertiary == 0 && partA.tertiary != partB.tertiary) tertiary = partA.tertiary < partB.tertiary ? -1 : 1;
  }
  return secondary != 0 ? secondary : tertiary;
}

bool NameBefore(const std::string& a, const std::string& b) {
  const int order = CompareNames(a, b);
  if (order != 0) return order < 0;
  return a < b;
}

}  // namespace zel
