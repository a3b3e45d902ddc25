#include "setup/editor_controls.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "setup/browse_paths.h"
#include "setup/entry_dialogs.h"
#include "setup/resource.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "win/code_page_path.h"
#include "win/com_ptr.h"
#include "win/dropped_files.h"
#include "win/resource_text.h"
#include "win/scoped_com_init.h"

namespace zel {

namespace {

// The wallpaper chooser's initial wildcard (its title and filter are IDS_WALLPAPER_CHOOSER_TITLE
// and IDS_WALLPAPER_CHOOSER_FILTER).
constexpr const char kWallpaperWildcard[] = "*.bmp";

// The longest path the file chooser returns, in characters.
constexpr DWORD kMaxChosenPath = 32768;

}  // namespace

std::vector<std::string> StorablePaths(HWND owner, const std::vector<std::wstring>& paths) {
  std::vector<std::string> stored;
  std::wstring refused;
  for (const std::wstring& path : paths) {
    std::string converted;
    if (win::ToCodePagePath(path, &converted) == win::CodePagePath::kNoShortName) {
      refused += L"\n" + path;
    } else {
      stored.push_back(std::move(converted));
    }
  }
  // The box is a wide one so that it can show the names the code page cannot.
  if (!refused.empty()) {
    // The message says why; the files' names follow, one a line.
    const std::wstring text = win::FromCodePage(win::LoadResourceText(IDS_UNUSABLE_NAMES)) + refused;
    ::MessageBoxW(owner, text.c_str(), win::FromCodePage(kEditorProgramName).c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  return stored;
}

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
    const std::vector<std::wstring> dropped = win::DroppedFiles(reinterpret_cast<HDROP>(wParam));
    if (!dropped.empty()) {
      const std::vector<std::string> stored = StorablePaths(::GetParent(Handle()), {dropped.front()});
      if (!stored.empty()) SetText(stored.front());
    }
  }
  return Default(message, wParam, lParam);
}

BrowseOutcome BrowseForFile(HWND owner, const std::string& title, std::string* path, const std::string& filter,
                            const std::string& wildcard) {
  // Run in wide characters, so that a chosen name the code page cannot hold arrives intact.
  std::wstring fileName = win::FromCodePage(InitialFileName(*path, wildcard));
  fileName.resize(kMaxChosenPath, L'\0');

  // The dialog moves the current folder to wherever the user browses; the full-path normaliser
  // and the defaults resolve against it, so it is put back afterwards.
  std::wstring currentFolder(::GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD folderLength =
      currentFolder.empty() ? 0 : ::GetCurrentDirectoryW(static_cast<DWORD>(currentFolder.size()), &currentFolder[0]);

  const std::wstring systemFilter = win::FromCodePage(FileDialogFilter(filter));
  const std::wstring wideTitle = win::FromCodePage(title);
  OPENFILENAMEW dialog;
  ZeroMemory(&dialog, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = systemFilter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = &fileName[0];
  dialog.nMaxFile = static_cast<DWORD>(fileName.size());
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // FALSE is both a cancel and a chooser that could not run (CommDlgExtendedError tells them
  // apart); either way nothing was chosen.
  bool chosen = ::GetOpenFileNameW(&dialog) != FALSE;

  if (folderLength > 0 && folderLength < currentFolder.size()) ::SetCurrentDirectoryW(currentFolder.c_str());
  if (chosen) {
    const std::vector<std::string> stored = StorablePaths(owner, {fileName.c_str()});
    chosen = !stored.empty();
    if (chosen) *path = stored.front();
  }
  return chosen ? BrowseOutcome::kChosen : BrowseOutcome::kCancelled;
}

BrowseOutcome BrowseForWallpaper(HWND owner, std::string* path) {
  return BrowseForFile(owner, win::LoadResourceText(IDS_WALLPAPER_CHOOSER_TITLE), path,
                       win::LoadResourceText(IDS_WALLPAPER_CHOOSER_FILTER), kWallpaperWildcard);
}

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
