// What the window-free logic needs from the operating system, behind one small interface.
// The Windows programs pass the real calls (win::CWin32System: GetFullPathNameA, GetUserNameA,
// FindFirstFileW, FindFirstFileExW, GetSystemTimeAsFileTime, SystemTimeToTzSpecificLocalTime, fopen and CreateFileA, DeleteFileA,
// MoveFileExA, Sleep, FindFirstChangeNotificationA); native tests pass stand-ins. It shows no UI:
// an operation that fails says so in its result. Never includes windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/unique_file.h"

namespace zel {

// Calendar fields of the local time, as the schedules look at them.
struct LocalTimeFields {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // day of the month, 1 to 31
  int weekday = 4;  // 0 = Sunday
  int hour = 0;     // 0 to 23
  int minute = 0;   // 0 to 59
  int second = 0;
};

// One entry of a folder listing.
struct DirEntry {
  std::string name;   // the name as stored on disk
  bool isFolder = false;
  std::uint64_t size = 0;      // a file's size in bytes (0 for a folder)
  std::int64_t writeTime = 0;  // its last write, in the file system's own units (0 where unknown)
  // What the listing of a folder entry's pictures leaves out (ListFolder fills these; FindEntries
  // may leave them false).
  bool hidden = false;        // the hidden attribute
  bool systemFile = false;    // the system attribute
  bool reparsePoint = false;  // a junction or a link (followed nowhere by the listing)
  // The name on disk does not fit the code page and the entry has no short name: `name` is empty
  // and the entry cannot be stored or opened by its name.
  bool nameLost = false;
};

// A change notification on one folder (its files' names, sizes and last-write times, not its
// subfolders).
class IFolderWatch {
 public:
  virtual ~IFolderWatch() = default;
  // True when a change was signalled since the last call. The notification is armed again before
  // this returns, so a change made while the caller reads the files is signalled at the next call.
  virtual bool TakeChange() = 0;
};

class ISystem {
 public:
  virtual ~ISystem() = default;

  // GetFullPathNameA with a buffer of bufferSize bytes. False when the call fails or the full
  // path does not fit into the buffer (with its terminating zero).
  virtual bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) = 0;

  // The Windows logon name in the multibyte code page, exactly as the system returns it.
  virtual std::string UserName() = 0;

  // The entries of one folder whose names match a wildcard pattern ('*' and '?', letter case
  // ignored), in the order the file system lists them. folderAndPattern is the folder followed
  // directly by the pattern, as _findfirst takes it.
  virtual std::vector<DirEntry> FindEntries(const std::string& folderAndPattern) = 0;

  // Seconds since 1970-01-01 UTC, in 64 bits: the clock goes on past 2038.
  virtual std::int64_t Now() = 0;

  // The local calendar fields of a moment, in the system's time zone as it is at the call.
  virtual LocalTimeFields LocalTime(std::int64_t t) = 0;

  // fopen of a path as the programs name it; modes are always binary ("rb", "wb"). Empty when it
  // cannot be opened.
  virtual CUniqueFile OpenFile(const std::string& path, const char* mode) = 0;

  // Deletes a file; false when it cannot.
  virtual bool RemoveFile(const std::string& path) = 0;

  // Replaces target by source in one step (the target may exist). False when it cannot.
  virtual bool MoveOver(const std::string& source, const std::string& target) = 0;

  // Blocks the calling thread.
  virtual void SleepMs(int milliseconds) = 0;

  // How an attempt to open a file for writing ended.
  enum class WriteOpen {
    kOpened,         // *file holds the open stream ("wb")
    kHeldByAnother,  // another program has the file open and does not share it (a sharing violation)
    kImpossible,     // it cannot be opened at all: a missing folder, no right to write, a bad name
  };
  // Opens path for writing as OpenFile(path, "wb") does, telling a file that another program
  // holds apart from one that cannot be written at all. Without a way to tell them apart, every
  // failure counts as impossible.
  virtual WriteOpen OpenForWriting(const std::string& path, CUniqueFile* file) {
    *file = OpenFile(path, "wb");
    return *file ? WriteOpen::kOpened : WriteOpen::kImpossible;
  }

  // A change notification on a folder (a full path ending in a backslash); null when the folder
  // cannot be watched (a network folder may refuse it), and then its files must be read every time.
  virtual std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder) {
    (void)folder;
    return nullptr;
  }

  // Every entry of one folder (a full path ending in a backslash), "." and ".." left out, with
  // the attributes above; a name the code page cannot hold comes as its short name, or with
  // nameLost where there is none. False when the folder cannot be listed (missing, unreadable,
  // not a folder). The default takes FindEntries, which knows no attributes.
  virtual bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
    *entries = FindEntries(folder + "*");
    std::vector<DirEntry> kept;
    for (DirEntry& entry : *entries) {
      if (entry.name != "." && entry.name != "..") kept.push_back(std::move(entry));
    }
    entries->swap(kept);
    return true;
  }

  // A change notification on a folder and all its subfolders (file and folder names, sizes,
  // last-write times anywhere in the tree); null when the tree cannot be watched. Where the
  // system reports only changes of the folder itself (Wine), WholeTreeWatched says so.
  virtual std::unique_ptr<IFolderWatch> WatchTree(const std::string& folder) {
    (void)folder;
    return nullptr;
  }
  // True when a tree watch reports changes in subfolders as well.
  virtual bool WholeTreeWatched() { return false; }
};

}  // namespace zel
