// A stand-in for the operating system in native tests. Paths look as on Windows: the current
// folder is "C:\zel\" and every "C:\..." path is a file under a fresh scratch folder, so byte
// fixtures can hold fixed paths. The clock and the user name are the test's own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/system.h"

namespace zel::testing {

class CFakeSystem : public ISystem {
 public:
  CFakeSystem();  // makes a scratch folder for drive C:
  ~CFakeSystem() override;

  // GetFullPathNameA for this folder tree: joins relative paths to currentDir, resolves "." and
  // "..", turns '/' into '\', keeps a trailing backslash; fails on an empty path.
  bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) override;
  std::string UserName() override { return userName; }
  std::vector<DirEntry> FindEntries(const std::string& folderAndPattern) override;
  std::int64_t Now() override { return now; }
  // localTime, whatever the moment; with utcFields the UTC fields of the moment asked about.
  LocalTimeFields LocalTime(std::int64_t t) override;
  CUniqueFile OpenFile(const std::string& path, const char* mode) override;
  bool RemoveFile(const std::string& path) override;
  bool MoveOver(const std::string& source, const std::string& target) override;
  void SleepMs(int milliseconds) override { slept.push_back(milliseconds); }
  // A watch that signals whenever a file directly in the folder is written, moved or removed,
  // through this interface or WriteFile; null while refuseWatches is set.
  std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder) override;
  // Every entry of the folder with the attributes the test gave (attributes below, keyed by the
  // entry's full path in lower case; a host symbolic link is a reparse point); false for a folder
  // that is not there. Counts the calls in foldersListed.
  bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
  // A watch of a folder's tree: signals for a write anywhere below it where wholeTreeWatches is
  // set, else (as under Wine) only for the folder's own files.
  std::unique_ptr<IFolderWatch> WatchTree(const std::string& folder) override;
  bool WholeTreeWatched() override { return wholeTreeWatches; }

  // The Linux path of a "C:\..." path.
  std::string HostPath(const std::string& windowsPath) const;
  // Writes or reads a whole file by its Windows path (folders are made as needed).
  void WriteFile(const std::string& windowsPath, const std::string& bytes);
  std::string ReadFile(const std::string& windowsPath) const;
  bool Exists(const std::string& windowsPath) const;
  void MakeFolder(const std::string& windowsPath);

  std::string currentDir = "C:\\zel";
  std::string userName = "root";
  std::int64_t now = 1700000000;
  LocalTimeFields localTime;
  // LocalTime gives the fields of the moment itself, local time taken as UTC, for any moment of
  // 64 bits; localTime is then not looked at.
  bool utcFields = false;
  bool failReplace = false;  // makes ReplaceFile fail, as a full disk or a locked target would
  std::vector<int> slept;
  int fileOpens = 0;           // OpenFile calls, whether or not the file opened
  bool refuseWatches = false;  // WatchFolder fails, as on a network folder that refuses it
  int watchesMade = 0;
  struct Attributes {
    bool hidden = false;
    bool systemFile = false;
    bool reparsePoint = false;
    bool nameLost = false;  // listed with no name, as a name outside the code page without a short name
  };
  std::map<std::string, Attributes> attributes;
  int foldersListed = 0;
  bool wholeTreeWatches = true;
  bool refuseTreeWatches = false;
  int treeWatchesMade = 0;
  // Called at each OpenFile with the path, before it opens (a test may write a file meanwhile).
  std::function<void(const std::string&)> onOpen;

 private:
  // Marks the watches of the folder that holds windowsPath as signalled.
  void Signal(const std::string& windowsPath);

  std::string m_strRoot;
  // Per watched folder (lower case, ending in a backslash): its watches' signal flags.
  std::map<std::string, std::vector<std::shared_ptr<bool>>> m_watched;
  // Per watched tree (lower case, ending in a backslash): its watches' signal flags.
  std::map<std::string, std::vector<std::shared_ptr<bool>>> m_trees;
};

}  // namespace zel::testing
