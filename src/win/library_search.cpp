#include "win/library_search.h"

#include <vector>

namespace zel::win {

namespace {

// Declared here so that systems without it (Windows 7 before its update) still start the programs.
using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
constexpr DWORD LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR = 0x00000100;
#endif
#ifndef LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
constexpr DWORD LOAD_LIBRARY_SEARCH_DEFAULT_DIRS = 0x00001000;
#endif

SetDefaultDllDirectoriesProc SetDefaultDllDirectoriesEntry() {
  const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<SetDefaultDllDirectoriesProc>(
      reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
}

}  // namespace

void RestrictLibrarySearch() {
  const SetDefaultDllDirectoriesProc restrict = SetDefaultDllDirectoriesEntry();
  if (restrict != nullptr && restrict(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS) != FALSE) return;
  ::SetDllDirectoryA("");
}

HMODULE LoadPluginLibrary(const std::string& path) {
  std::vector<char> full(MAX_PATH);
  DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return nullptr;
  // The plug-in's folder, then the program's and the system's; where the system does not know
  // these flags, the older form that also searches the plug-in's folder first.
  HMODULE module = ::LoadLibraryExA(full.data(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    module = ::LoadLibraryExA(full.data(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

}  // namespace zel::win
