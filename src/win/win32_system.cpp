#include "win/win32_system.h"

#include <windows.h>
#include <io.h>
#include <lmcons.h>

#include <ctime>
#include <vector>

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

// A folder's change notification. Polled without waiting; once the system cannot arm it again,
// it reports a change at every call, so the files are read as if the folder were not watched.
class ChangeNotification : public IFolderWatch {
 public:
  explicit ChangeNotification(HANDLE handle) : handle_(handle) {}

  bool TakeChange() override {
    if (broken_) return true;
    const DWORD state = ::WaitForSingleObject(handle_.Get(), 0);
    if (state == WAIT_TIMEOUT) return false;
    // Armed again before the caller reads, so a write during the reading signals anew.
    if (state != WAIT_OBJECT_0 || !::FindNextChangeNotification(handle_.Get())) broken_ = true;
    return true;
  }

 private:
  UniqueHandle<ChangeNotificationTraits> handle_;
  bool broken_ = false;
};

}  // namespace

bool Win32System::FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) {
  std::vector<char> buffer(bufferSize, '\0');
  const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(bufferSize), buffer.data(), nullptr);
  if (length == 0 || length >= bufferSize) return false;
  full->assign(buffer.data(), length);
  return true;
}

std::string Win32System::UserName() {
  // Large enough for any account name, so long names keep working.
  char name[UNLEN + 1] = {};
  DWORD size = sizeof name;
  if (!::GetUserNameA(name, &size)) return std::string();
  return name;
}

std::vector<DirEntry> Win32System::FindEntries(const std::string& folderAndPattern) {
  std::vector<DirEntry> entries;
  _finddata_t data;
  const intptr_t find = ::_findfirst(folderAndPattern.c_str(), &data);
  if (find == -1) return entries;
  do {
    entries.push_back({data.name, (data.attrib & _A_SUBDIR) != 0});
  } while (::_findnext(find, &data) == 0);
  ::_findclose(find);
  return entries;
}

std::int32_t Win32System::Now() { return static_cast<std::int32_t>(std::time(nullptr)); }

LocalTimeFields Win32System::LocalTime(std::int32_t t) {
  const std::time_t moment = t;
  LocalTimeFields fields;
  if (const std::tm* local = std::localtime(&moment)) {
    fields.year = local->tm_year + 1900;
    fields.month = local->tm_mon + 1;
    fields.day = local->tm_mday;
    fields.weekday = local->tm_wday;
    fields.hour = local->tm_hour;
    fields.minute = local->tm_min;
    fields.second = local->tm_sec;
  }
  return fields;
}

std::FILE* Win32System::OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool Win32System::RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool Win32System::MoveOver(const std::string& source, const std::string& target) {
  return ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void Win32System::SleepMs(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

std::unique_ptr<IFolderWatch> Win32System::WatchFolder(const std::string& folder) {
  // Names, sizes and last-write times of the folder's own files: a save that replaces a file and
  // a hand edit in place both count.
  HANDLE handle = ::FindFirstChangeNotificationA(
      folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
  return std::make_unique<ChangeNotification>(handle);
}

void Win32System::ShowMessage(const std::string& text) {
  ::MessageBoxA(nullptr, text.c_str(), caption_.c_str(), MB_OK);
}

}  // namespace zel::win
