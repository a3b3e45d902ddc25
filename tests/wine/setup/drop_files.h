// Files dropped on a window as the shell hands them over: WM_DROPFILES carries a handle to a
// DROPFILES block followed by the NUL-separated ANSI paths and a closing NUL, in memory of the
// receiving process (which releases it with DragFinish).
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace zel::bench {

inline HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += path + '\0';
  names += '\0';
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

}  // namespace zel::bench
