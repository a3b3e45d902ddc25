#include "setup/editor_controls.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "setup/browse_paths.h"
#include "shared/file_list.h"
#include "shared/mbcs.h"

namespace zel {

void CBuddySpin::SetUp(int low, int high, int position, HWND buddy, int base) {
  SetBase(base);
  SetPos(position);
  SetRange(low, high);
  if (buddy != nullptr) {
    SetBuddy(buddy);
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    ::SetWindowTextA(buddy, text);
  }
}

bool CDropEdit::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  ::DragAcceptFiles(Handle(), TRUE);
  return true;
}

LRESULT CDropEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char path[260] = {};
      ::DragQueryFileA(drop, i, path, sizeof path);
      if (i == 0) SetText(path);
    }
    ::DragFinish(drop);
  }
  return Default(message, wParam, lParam);
}

INT_PTR BrowseForFile(HWND owner, const std::string& title, std::string* path, const std::string& filter,
                      const std::string& wildcard) {
  std::vector<char> fileName(1024, '\0');
  const std::string initial = InitialFileName(*path, wildcard);
  initial.copy(fileName.data(), fileName.size() - 1);

  // The dialog moves the current folder to wherever the user browses; the full-path normaliser
  // and the defaults resolve against it, so it is put back afterwards.
  char currentFolder[512] = {};
  const DWORD folderLength = ::GetCurrentDirectoryA(sizeof currentFolder, currentFolder);

  const std::string systemFilter = FileDialogFilter(filter);
  OPENFILENAMEA dialog;
  ZeroMemory(&dialog, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = systemFilter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = fileName.data();
  dialog.nMaxFile = static_cast<DWORD>(fileName.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  const BOOL chosen = ::GetOpenFileNameA(&dialog);
  if (chosen) *path = fileName.data();

  if (folderLength > 0 && folderLength < sizeof currentFolder) ::SetCurrentDirectoryA(currentFolder);
  return chosen ? IDOK : IDCANCEL;
}

namespace {

// Selects the initial folder once the browser is ready.
int CALLBACK SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

int BrowseForFolder(ISystem& system, HWND owner, const std::string& title, std::string* path) {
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
  if (chosen == nullptr) return 2;

  char folder[MAX_PATH] = {};
  ::SHGetPathFromIDListA(chosen, folder);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator != nullptr) {
    allocator->Free(chosen);
    allocator->Release();
  }
  *path = WithTrailingBackslash(folder);
  return 1;
}

}  // namespace zel
