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
  // True when it wants a tick (a folder watch); a tree watch's signal only marks its listing.
  bool NoteChange(HANDLE handle);

  // FindFirstFileExW with FindExInfoBasic and FIND_FIRST_EX_LARGE_FETCH; a name the code page
  // cannot hold asks GetShortPathNameW for its short name.
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  // FindFirstChangeNotificationW on the whole tree; its handle waits with the others, and a
  // signal of it makes no tick.
  std::unique_ptr<IFolderWatch> WatchTree(const std::string& folder) override;
  // Checked once, at the first call: a file made in a subfolder of a scratch tree must signal the
  // tree's watch within 500 ms (under Wine it does not).
  bool WholeTreeWatched() override;

 private:
  static bool CheckTreeWatch();
  enum class TreeWatch { kUnknown, kWhole, kOwnFolder };
  TreeWatch m_treeWatchKnown = TreeWatch::kUnknown;
  std::vector<CChangeNotification*> m_watches;  // every watch made and not yet destroyed
};

}  // namespace zel::win
