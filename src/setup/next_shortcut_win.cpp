// The next-picture shortcut on Windows: the user's Start menu programs folder, its shortcut files
// read and written through the shell's link object (IShellLinkW, IPersistFile).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "setup/next_shortcut.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"
#include "win/unique_handle.h"

namespace zel {

namespace {

// The folder of this program, with its trailing backslash; empty when the system does not say.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      const std::size_t slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    }
    path.resize(path.size() * 2);
  }
  return std::wstring();
}

// The user's Start menu programs folder with a trailing backslash, named also when it does not
// exist yet (a write creates it); false when the system names none.
bool ProgramsFolder(std::wstring* folder) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path)) ||
      path[0] == L'\0') {
    return false;
  }
  *folder = path;
  if (folder->back() != L'\\') folder->push_back(L'\\');
  return true;
}

// A path as the file system compares it: full, long, then without regard to case.
std::wstring Comparable(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD fullLength = ::GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  std::wstring result = (fullLength > 0 && fullLength < MAX_PATH * 2) ? std::wstring(full, fullLength) : path;
  wchar_t longer[MAX_PATH * 2] = {};
  const DWORD longLength = ::GetLongPathNameW(result.c_str(), longer, MAX_PATH * 2);
  if (longLength > 0 && longLength < MAX_PATH * 2) result.assign(longer, longLength);
  return result;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::lstrcmpiW(Comparable(a).c_str(), Comparable(b).c_str()) == 0;
}

bool MakeLink(win::CComPtr<IShellLinkW>* link, win::CComPtr<IPersistFile>* file) {
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link->Out())))) {
    return false;
  }
  return SUCCEEDED((*link)->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file->Out())));
}

// Reads one shortcut file; false when it is no link the shell can read.
bool ReadShortcut(const std::wstring& path, const std::wstring& target, FoundShortcut* shortcut) {
  win::CComPtr<IShellLinkW> link;
  win::CComPtr<IPersistFile> file;
  if (!MakeLink(&link, &file) || FAILED(file->Load(path.c_str(), STGM_READ))) return false;
  wchar_t linked[MAX_PATH] = {};
  if (SUCCEEDED(link->GetPath(linked, MAX_PATH, nullptr, SLGP_RAWPATH)) && linked[0] != L'\0') {
    shortcut->targetsNextCommand = SamePath(linked, target);
  }
  WORD key = 0;
  if (SUCCEEDED(link->GetHotkey(&key))) shortcut->key = key;
  return true;
}

// Every shortcut below folder + relative, to kShortcutSearchDepth folders deep and at most
// kShortcutSearchLimit files read. Linked folders (reparse points) are not entered, so a loop
// in the file system ends.
void FindShortcutsBelow(const std::wstring& folder, const std::wstring& relative, int depth,
                        const std::wstring& target, std::vector<FoundShortcut>* found, std::size_t* read) {
  std::vector<std::wstring> subfolders;
  WIN32_FIND_DATAW data;
  win::UniqueFindHandle find(::FindFirstFileW((folder + relative + L"*").c_str(), &data));
  if (!find.IsValid()) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && depth < kShortcutSearchDepth) {
        subfolders.push_back(relative + name + L"\\");
      }
      continue;
    }
    if (!IsShortcutFileName(name)) continue;
    if (*read >= kShortcutSearchLimit) return;
    ++*read;
    FoundShortcut shortcut;
    shortcut.relativePath = relative + name;
    if (ReadShortcut(folder + shortcut.relativePath, target, &shortcut)) found->push_back(shortcut);
  } while (::FindNextFileW(find.Get(), &data));
  find.Reset();
  for (const std::wstring& subfolder : subfolders) {
    FindShortcutsBelow(folder, subfolder, depth + 1, target, found, read);
  }
}

// The programs folder and what is in it, for this folder's ZEL_NEXT.exe.
struct StartMenu {
  bool named = false;
  std::wstring folder;
  std::wstring target;
  std::vector<FoundShortcut> found;
};
StartMenu LookAtStartMenu() {
  StartMenu menu;
  menu.named = ProgramsFolder(&menu.folder);
  menu.target = ProgramFolder() + kNextCommandFile;
  if (!menu.named) return menu;
  std::size_t read = 0;
  FindShortcutsBelow(menu.folder, std::wstring(), 0, menu.target, &menu.found, &read);
  return menu;
}

bool WriteShortcut(const std::wstring& path, const std::wstring& target, const std::wstring& workFolder,
                   ShortcutKey key, const std::wstring& comment) {
  win::CComPtr<IShellLinkW> link;
  win::CComPtr<IPersistFile> file;
  if (!MakeLink(&link, &file)) return false;
  if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(workFolder.c_str())) ||
      FAILED(link->SetHotkey(key)) || FAILED(link->SetDescription(comment.c_str()))) {
    return false;
  }
  return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

// The folder without its trailing backslash, as messages show it.
std::wstring Shown(const std::wstring& folder) {
  return (folder.size() > 3 && folder.back() == L'\\') ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace

NextShortcutState ReadNextShortcut(const std::wstring& fileName) {
  const win::CScopedComInit com;
  NextShortcutState state;
  if (!com.Usable()) return state;
  const StartMenu menu = LookAtStartMenu();
  const std::optional<ShortcutKey> key = StoredShortcutKey(menu.found, fileName);
  state.exists = key.has_value();
  state.key = key.value_or(0);
  return state;
}

ShortcutChangeResult SaveNextShortcut(const std::wstring& fileName, ShortcutKey key, const std::wstring& comment) {
  const win::CScopedComInit com;
  if (!com.Usable()) return {ShortcutChange::kNoFolder, std::wstring()};
  const StartMenu menu = LookAtStartMenu();
  if (!menu.named) return {ShortcutChange::kNoFolder, std::wstring()};
  if (const std::optional<std::wstring> other = ShortcutUsingKey(menu.found, key)) {
    return {ShortcutChange::kKeyInUse, ShownShortcutName(*other)};
  }
  const ShortcutWritePlan plan = PlanShortcutWrite(menu.found, fileName);
  const std::wstring path = menu.folder + plan.write;
  // A folder not there yet is made; one that cannot be made or written leaves everything as it was.
  if (::GetFileAttributesW(menu.folder.c_str()) == INVALID_FILE_ATTRIBUTES &&
      ::SHCreateDirectoryExW(nullptr, Shown(menu.folder).c_str(), nullptr) != ERROR_SUCCESS) {
    return {ShortcutChange::kWriteFailed, path};
  }
  const std::wstring workFolder = Shown(ProgramFolder());
  if (!WriteShortcut(path, menu.target, workFolder, key, comment)) return {ShortcutChange::kWriteFailed, path};
  for (const std::wstring& old : plan.removeAfter) ::DeleteFileW((menu.folder + old).c_str());
  return {key == 0 ? ShortcutChange::kCreatedWithoutKey : ShortcutChange::kCreated, ShownShortcutName(plan.write)};
}

ShortcutChangeResult RemoveNextShortcuts() {
  const win::CScopedComInit com;
  if (!com.Usable()) return {ShortcutChange::kNoFolder, std::wstring()};
  const StartMenu menu = LookAtStartMenu();
  if (!menu.named) return {ShortcutChange::kNoFolder, std::wstring()};
  for (const std::wstring& own : OwnShortcuts(menu.found)) {
    const std::wstring path = menu.folder + own;
    if (!::DeleteFileW(path.c_str())) return {ShortcutChange::kRemoveFailed, path};
  }
  return {ShortcutChange::kRemoved, Shown(menu.folder)};
}

}  // namespace zel
