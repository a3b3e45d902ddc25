#include "setup/folder_chooser.h"

#include <shlobj.h>

#include <vector>

#include "setup/storable_paths.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "win/code_page_path.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"

namespace zel {

namespace {

// Selects the initial folder once the browser is ready.
int CALLBACK SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

BrowseOutcome BrowseForFolder(ISystem& system, HWND owner, const std::wstring& title, std::string* path) {
  // The shell's folder browser works in a single-threaded apartment.
  const win::CScopedComInit com;
  // Wide, so that the title shows whatever the code page; the folders stay in the code page.
  const std::wstring initial = win::FromCodePage(GetFullPath(system, *path));
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info;
  ZeroMemory(&info, sizeof info);
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  info.lpfn = &SelectInitialFolder;
  info.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
  LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
  if (chosen == nullptr) return BrowseOutcome::kCancelled;

  wchar_t folder[MAX_PATH] = {};
  const bool onDisk = ::SHGetPathFromIDListW(chosen, folder) != FALSE && folder[0] != L'\0';
  win::CComPtr<IMalloc> allocator;
  if (SUCCEEDED(::SHGetMalloc(allocator.Out())) && allocator) allocator->Free(chosen);
  // A folder without a path on disk leaves the field as it was, as a cancel does, rather than
  // filling it with a lone backslash. A name the code page cannot spell comes as the folder's
  // short path, or is named in a message and refused.
  if (!onDisk) return BrowseOutcome::kCancelled;
  const std::vector<std::string> stored = StorableEntries(owner, {folder});
  if (stored.empty()) return BrowseOutcome::kCancelled;
  *path = WithTrailingBackslash(stored.front());
  return BrowseOutcome::kChosen;
}

}  // namespace zel
