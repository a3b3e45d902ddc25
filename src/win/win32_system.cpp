#include "win/win32_system.h"

#include <windows.h>
#include <io.h>
#include <fcntl.h>
#include <lmcons.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win/code_page_path.h"
#include "win/local_time.h"
#include "win/unique_handle.h"

namespace zel::win {

namespace {

// FindFirstChangeNotification's handles are closed by their own call; INVALID_HANDLE_VALUE is
// its failure.
struct ChangeNotificationTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindCloseChangeNotification(h); }
};

}  // namespace

// A folder's change notification. The changer's message loop waits for its handle together with
// the window's messages (ChangeHandles) and reports the signal (NoteChange); from then on the
// handle is left out of the wait until a tick takes the change, which arms the notification again
// before the tick reads. So an idle tick asks the system nothing, and a folder written to all the
// time wakes the loop at most once per tick. Once the notification cannot be armed again it
// reports a change at every call, so the files are read as if the folder were not watched.
class CChangeNotification : public IFolderWatch {
 public:
  // ticks: whether a signal of it wants a tick (a folder of the files the tick reads), or only
  // marks a listing out of date (a folder entry's tree).
  CChangeNotification(HANDLE handle, std::vector<CChangeNotification*>& registry, bool ticks = true)
      : m_handle(handle), m_registry(registry), m_bTicks(ticks) {
    m_registry.push_back(this);
  }
  ~CChangeNotification() override { m_registry.erase(std::find(m_registry.begin(), m_registry.end(), this)); }
  CChangeNotification(const CChangeNotification&) = delete;
  CChangeNotification& operator=(const CChangeNotification&) = delete;

  bool TakeChange() override {
    if (m_bBroken) return true;
    if (!m_bSignalled) return false;
    m_bSignalled = false;
    if (!::FindNextChangeNotification(m_handle.Get())) m_bBroken = true;
    return true;
  }

  HANDLE Get() const { return m_handle.Get(); }
  bool Awaited() const { return !m_bSignalled && !m_bBroken; }
  void NoteSignalled() { m_bSignalled = true; }
  bool Ticks() const { return m_bTicks; }

 private:
  CUniqueHandle<ChangeNotificationTraits> m_handle;
  std::vector<CChangeNotification*>& m_registry;
  bool m_bTicks = true;
  bool m_bSignalled = false;
  bool m_bBroken = false;
};


bool CWin32System::FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) {
  std::vector<char> buffer(bufferSize, '\0');
  const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(bufferSize), buffer.data(), nullptr);
  if (length == 0 || length >= bufferSize) return false;
  full->assign(buffer.data(), length);
  return true;
}

std::string CWin32System::UserName() {
  // Large enough for any account name, so long names keep working.
  char name[UNLEN + 1] = {};
  DWORD size = sizeof name;
  if (!::GetUserNameA(name, &size)) return std::string();
  return name;
}

std::vector<DirEntry> CWin32System::FindEntries(const std::string& folderAndPattern) {
  // Listed in wide characters: the narrow listing writes a name the code page cannot hold with
  // "?" or a look-alike letter ("café" as "cafe"), which opens nothing or another file. Such a
  // name is given as its short name, plain ASCII, which the volume matches and opens as well.
  std::vector<DirEntry> entries;
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(::FindFirstFileW(FromCodePage(folderAndPattern).c_str(), &data));
  if (!find.IsValid()) return entries;
  do {
    std::string name;
    if (ToCodePageLossless(data.cFileName, &name) ||
        (data.cAlternateFileName[0] != L'\0' && ToCodePageLossless(data.cAlternateFileName, &name))) {
      DirEntry entry{name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
      entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      entry.writeTime = static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
      entries.push_back(entry);
    }
  } while (::FindNextFileW(find.Get(), &data));
  return entries;
}

std::int64_t CWin32System::Now() { return SystemClockMs() / 1000; }

LocalTimeFields CWin32System::LocalTime(std::int64_t t) {
  // The system's zone as it is now, not the C runtime's copy of it.
  return LocalFieldsOf(t);
}

CUniqueFile CWin32System::OpenFile(const std::string& path, const char* mode) {
  return CUniqueFile(std::fopen(path.c_str(), mode));
}

bool CWin32System::RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool CWin32System::MoveOver(const std::string& source, const std::string& target) {
  return ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void CWin32System::SleepMs(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

std::unique_ptr<IFolderWatch> CWin32System::WatchFolder(const std::string& folder) {
  // Names, sizes and last-write times of the folder's own files: a save that replaces a file and
  // a hand edit in place both count.
  HANDLE handle = ::FindFirstChangeNotificationA(
      folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
  return std::make_unique<CChangeNotification>(handle, m_watches);
}

std::vector<HANDLE> CWin32System::ChangeHandles() const {
  std::vector<HANDLE> handles;
  for (const CChangeNotification* watch : m_watches) {
    if (watch->Awaited()) handles.push_back(watch->Get());
  }
  return handles;
}

bool CWin32System::NoteChange(HANDLE handle) {
  bool ticks = false;
  for (CChangeNotification* watch : m_watches) {
    if (watch->Get() != handle) continue;
    watch->NoteSignalled();
    ticks = ticks || watch->Ticks();
  }
  return ticks;
}

bool CWin32System::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  entries->clear();
  // The basic information without short names, fetched in large blocks: a folder of thousands of
  // pictures is listed in a few calls. A name the code page cannot hold asks for its short name
  // alone.
  WIN32_FIND_DATAW data;
  const std::wstring wideFolder = FromCodePage(folder);
  UniqueFindHandle find(::FindFirstFileExW((wideFolder + L"*").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find.IsValid()) {
    const DWORD error = ::GetLastError();
    // An empty folder (no "." on a root) lists nothing; a missing or unreadable one fails.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
  }
  do {
    if (data.cFileName[0] == L'.' &&
        (data.cFileName[1] == L'\0' || (data.cFileName[1] == L'.' && data.cFileName[2] == L'\0'))) {
      continue;
    }
    DirEntry entry;
    const DWORD attributes = data.dwFileAttributes;
    entry.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.systemFile = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    entry.reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.writeTime = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
    if (!ToCodePageLossless(data.cFileName, &entry.name)) {
      entry.name.clear();
      const std::wstring longPath = wideFolder + data.cFileName;
      wchar_t shortPath[MAX_PATH];
      const DWORD length = ::GetShortPathNameW(longPath.c_str(), shortPath, MAX_PATH);
      std::string shortName;
      if (length > 0 && length < MAX_PATH) {
        const wchar_t* last = std::wcsrchr(shortPath, L'\\');
        const std::wstring name = last != nullptr ? last + 1 : shortPath;
        // Only a short name that differs from the long one is a name of its own.
        if (name != data.cFileName && ToCodePageLossless(name, &shortName)) entry.name = shortName;
      }
      entry.nameLost = entry.name.empty();
    }
    entries->push_back(std::move(entry));
  } while (::FindNextFileW(find.Get(), &data));
  return true;
}

std::unique_ptr<IFolderWatch> CWin32System::WatchTree(const std::string& folder) {
  // Names of files and folders, sizes and last-write times anywhere below: a picture added,
  // removed, renamed or replaced. A signal marks the listing out of date and makes no tick.
  HANDLE handle = ::FindFirstChangeNotificationW(
      FromCodePage(folder).c_str(), TRUE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
          FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
  return std::make_unique<CChangeNotification>(handle, m_watches, false);
}

bool CWin32System::WholeTreeWatched() {
  if (m_treeWatchKnown == TreeWatch::kUnknown) m_treeWatchKnown = CheckTreeWatch() ? TreeWatch::kWhole : TreeWatch::kOwnFolder;
  return m_treeWatchKnown == TreeWatch::kWhole;
}

bool CWin32System::CheckTreeWatch() {
  // A scratch tree in the temporary folder: a file made in its subfolder must signal a watch of
  // its top within a moment.
  wchar_t temp[MAX_PATH];
  const DWORD length = ::GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring top = std::wstring(temp) + L"zel_tree_check_" + std::to_wstring(::GetCurrentProcessId());
  const std::wstring sub = top + L"\\sub";
  const std::wstring file = sub + L"\\probe";
  ::CreateDirectoryW(top.c_str(), nullptr);
  ::CreateDirectoryW(sub.c_str(), nullptr);
  bool whole = false;
  HANDLE handle = ::FindFirstChangeNotificationW(top.c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
    HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made != INVALID_HANDLE_VALUE) ::CloseHandle(made);
    whole = ::WaitForSingleObject(handle, 500) == WAIT_OBJECT_0;
    ::FindCloseChangeNotification(handle);
  }
  ::DeleteFileW(file.c_str());
  ::RemoveDirectoryW(sub.c_str());
  ::RemoveDirectoryW(top.c_str());
  return whole;
}

ISystem::WriteOpen CWin32System::OpenForWriting(const std::string& path, CUniqueFile* file) {
  *file = CUniqueFile();
  UniqueKernelHandle handle(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? WriteOpen::kHeldByAnother
                                                                              : WriteOpen::kImpossible;
  }
  // The handle passes to a C stream, which closes it from then on.
  const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle.Get()), _O_WRONLY | _O_BINARY);
  if (descriptor == -1) return WriteOpen::kImpossible;
  handle.Release();
  *file = CUniqueFile(::_fdopen(descriptor, "wb"));
  if (!*file) {
    ::_close(descriptor);
    return WriteOpen::kImpossible;
  }
  return WriteOpen::kOpened;
}

}  // namespace zel::win
