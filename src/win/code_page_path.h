// Paths between wide characters and the system code page (code page 932 on a Japanese Windows),
// in which the programs store and open every file. A wide name that the code page cannot write
// (Korean, accented Latin letters, emoji) is never stored with "?" or a look-alike letter in it:
// the file's short (8.3) name, plain ASCII, is taken instead, or the path is refused.
#pragma once

#include <string>

namespace zel::win {

// How a wide path became a code-page path.
enum class CodePagePath {
  kAsWritten,    // every character converted and converts back unchanged
  kShortName,    // the long name did not convert; the file's short path did
  kNoShortName,  // neither converted (the volume keeps no short name, or the file is missing)
};

// The file's short path as the volume gives it; empty when it has none or the file is missing.
std::wstring ShortPathOf(const std::wstring& path);

// Converts path to the code page: as written when that is lossless, otherwise the short path
// that shortPathOf gives, when that is lossless. *converted is empty for kNoShortName.
CodePagePath ToCodePagePath(const std::wstring& path, std::string* converted,
                            std::wstring (*shortPathOf)(const std::wstring&) = &ShortPathOf);

// True when wide converts to the code page with no character replaced or approximated, and the
// bytes convert back to the same text; then *bytes holds them.
bool ToCodePageLossless(const std::wstring& wide, std::string* bytes);

// Code-page bytes in wide characters.
std::wstring FromCodePage(const std::string& bytes);

}  // namespace zel::win
