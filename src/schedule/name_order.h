// Explorer's order of file and folder names, window-free, so the editor and the changer list a
// folder entry's pictures in the same order on every system: names are compared part by part,
// a run of ASCII digits as the number it spells (leading zeros aside), letters with their case
// ignored, symbols before digits and digits before letters, and a two-byte CP932 character after
// every one-byte character, hiragana and katakana of the same sound side by side (hiragana
// first). On Windows this is the order StrCmpLogicalW gives for such names
// (name_order_win.cpp holds that comparison for the tests that the two agree).
#pragma once

#include <string>

namespace zel {

// Below zero when a sorts before b, zero when they sort alike, above zero after; a and b are
// CP932 names (no folder part). Names that sort alike are further told apart by their bytes in
// NameBefore, so a listing's order never depends on the file system's.
int CompareNames(const std::string& a, const std::string& b);

// True when a sorts strictly before b: CompareNames, then the bytes.
bool NameBefore(const std::string& a, const std::string& b);

// The system's own order (StrCmpLogicalW on the names made wide from the code page): below zero,
// zero, above zero. Only in the Windows build (name_order_win.cpp).
int SystemCompareNames(const std::string& a, const std::string& b);

}  // namespace zel
