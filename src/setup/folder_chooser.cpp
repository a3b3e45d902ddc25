#include "setup/folder_chooser.h"

#include <shlobj.h>

#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"

namespace zel {

namespace {

// Selects the initial folder once the browser is ready.
int CALLBACK SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

BrowseOutcome BrowseForFolder(ISystem& system, HWND owner, const std::string& title, std::string* path) {
  // The shell's folder browser works in a single-threaded apartment.
  const win::CScopedComInit com;
  const std::string initial = GetFullPath(system, *path);
  char displayName[MAX_PATH] = {};
  BROWSEINFOA info;
  ZeroMemory(&info, sizeof info);
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  info.lpfn = &SelectInitialFolder;
  info.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  if (chosen == nullptr) return BrowseOutcome::kCancelled;

  char folder[MAX_PATH] = {};
  const bool onDisk = ::SHGetPathFromIDListA(chosen, folder) != FALSE && folder[0] != '\0';
  win::CComPtr<IMalloc> allocator;
  if (SUCCEEDED(::SHGetMalloc(allocator.Out())) && allocator) allocator->Free(chosen);
  // A folder without a path on disk (or one the code page cannot spell) leaves the field as it
  // was, as a cancel does, rather than filling it with a lone backslash.
  if (!onDisk) return BrowseOutcome::kCancelled;
  *path = WithTrailingBackslash(folder);
  return BrowseOutcome::kChosen;
}

}  // namespace zel
