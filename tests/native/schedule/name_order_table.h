// Names in the order Explorer lists them (StrCmpLogicalW), each strictly before the next: numbers
// by their value, letter case ignored, symbols before letters, letters before kana, kana by their sounds
// (hiragana and katakana alike, voiced after plain), kana before kanji. The native test
// holds the window-free order to it, the Wine test the system's. Narrow literals are CP932.
#pragma once

namespace zel::testing {

inline constexpr const char* kNamesInExplorerOrder[] = {
    "2.bmp",       "10.bmp",      "a2.bmp",       "A10.bmp",  "a10b.bmp",  "b.bmp",
    "Beach 2.bmp", "beach 10.bmp", "x9.bmp",      "x0010.bmp", "Z.bmp",    "アキ.bmp",
    "あさ.bmp",    "いぬ.bmp",     "かさ.bmp",     "がっこう.bmp", "写真.bmp", "旅行.bmp",
};

}  // namespace zel::testing
