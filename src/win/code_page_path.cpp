#include "win/code_page_path.h"

#include <windows.h>

namespace zel::win {

std::wstring FromCodePage(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &wide[0], length);
  return wide;
}

bool ToCodePageLossless(const std::wstring& wide, std::string* bytes) {
  if (wide.empty()) {
    bytes->clear();
    return true;
  }
  // Without WC_NO_BEST_FIT_CHARS "é" would quietly become "e", a name of another file. The
  // used-default flag is not allowed for UTF-8; there the round trip alone finds a loss.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultFlag = utf8 ? nullptr : &usedDefault;
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultFlag);
  if (length <= 0 || usedDefault) return false;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  if (::WideCharToMultiByte(CP_ACP, flags, wide.data(), size, &narrow[0], length, nullptr, usedDefaultFlag) != length ||
      usedDefault) {
    return false;
  }
  // What the flags let through and still changes the text (an unpaired surrogate, a character
  // that maps to the same bytes as another) shows in the way back.
  if (FromCodePage(narrow) != wide) return false;
  *bytes = std::move(narrow);
  return true;
}

std::wstring ShortPathOf(const std::wstring& path) {
  DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  // The needed size can grow between the calls when the file is renamed; a few tries are enough.
  for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
    std::wstring shortPath(size, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), &shortPath[0], size);
    if (length == 0) break;
    if (length < size) {
      shortPath.resize(length);
      return shortPath;
    }
    size = length;
  }
  return std::wstring();
}

CodePagePath ToCodePagePath(const std::wstring& path, std::string* converted,
                            std::wstring (*shortPathOf)(const std::wstring&)) {
  if (ToCodePageLossless(path, converted)) return CodePagePath::kAsWritten;
  // A volume that keeps no short names gives the long path back unchanged, which fails again here.
  const std::wstring shortPath = shortPathOf(path);
  if (!shortPath.empty() && ToCodePageLossless(shortPath, converted)) return CodePagePath::kShortName;
  converted->clear();
  return CodePagePath::kNoShortName;
}

}  // namespace zel::win
