// Explorer's order of file and folder names, window-free, so the editor and the changer list a
// folder entry's pictures in the same order on every system. Names are cut into parts, a run of
// ASCII digits being one part (the number it spells, leading zeros aside, before any character),
// and compared on three levels over the whole name: what the parts are (letters with their case
// ignored, symbols before letters, letters before half-width katakana, kana by their sounds,
// other two-byte characters after them by their code), then the kana's voicing (plain, voiced,
// half-voiced), then what is left (a small kana before its large one, hiragana before katakana).
// On Windows this is the order StrCmpLogicalW gives for such names (name_order_win.cpp holds that
// comparison for the tests that the two agree on a table of names).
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
