/*
 * Orders two names by the shell's StrCmpLogicalW, after turning them from CP932 into UTF-16, and
 * reduces the answer to -1, 0 or 1.
 */
#include "win/windows_api.h"

#include <shlwapi.h>

#include "schedule/name_order.h"

namespace zel {

namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call only measures; the explicit size keeps a terminator out of the length. A failed
  // conversion gives an empty string.
  const int length = ::MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) ::MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

int SystemCompareNames(const std::string& a, const std::string& b) {
  const int order = ::StrCmpLogicalW(Wide(a).c_str(), Wide(b).c_str());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace zel
