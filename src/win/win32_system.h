// The real system calls behind the window-free logic's interface.
#pragma once

#include "win/windows_api.h"

#include <string>
#include <vector>

#include "shared/system.h"

namespace zel::win {

class CChangeNotification;

class CWin32System : public ISystem {
 public:
  CWin32System() = default;

  bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) override;
  std::string UserName() override;
  std::vector<DirEntry> FindEntries(const std::string& folderAndPattern) override;
  std::int64_t Now() override;
  LocalTimeFields LocalTime(std::int64_t t) override;
  CUniqueFile OpenFile(const std::string& path, const char* mode) override;
  bool RemoveFile(const std::string& path) override;
  bool MoveOver(const std::string& source, const std::string& target) override;
  void SleepMs(int milliseconds) override;
  // CreateFileA, sharing as fopen does; ERROR_SHARING_VIOLATION and ERROR_LOCK_VIOLATION are a
  // file held by another program.
  WriteOpen OpenForWriting(const std::string& path, CUniqueFile* file) override;

  // FindFirstChangeNotification. A change is seen only through the program's message loop, which
  // waits for ChangeHandles with its messages and passes a signalled one to NoteChange.
  std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder) override;

  // The notification handles that wait for a change: those whose last change a tick has
  // taken.
  std::vector<HANDLE> ChangeHandles() const;
  // A handle from ChangeHandles was signalled: its watch reports the change at its next call.
  void NoteChange(HANDLE handle);

 private:
  std::vector<CChangeNotification*> m_watches;  // every watch made and not yet destroyed
};

}  // namespace zel::win
