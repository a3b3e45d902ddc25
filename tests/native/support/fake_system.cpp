/*
 * Turns Windows paths into files under a scratch folder of the host and runs the file operations
 * there with POSIX and C library calls. A path goes through HostPath to the host call; once a file
 * is written, removed or moved here, Signal raises the flags of the watches concerned. Such a flag
 * is a bool shared by a watch object and the maps m_watched and m_trees, and TakeChange reads and
 * clears it. Changes made to the scratch folder by other means raise no flag.
 */
#include "fake_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "shared/file_list.h"
#include "shared/mbcs.h"
#include "support/utc_clock.h"

namespace zel::testing {

namespace {

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

// mkdir's results are ignored, so folders that exist already are no obstacle and a real failure
// shows only when the folder is used.
void MakeFolders(const std::string& hostPath) {
  for (std::size_t i = 1; i < hostPath.size(); ++i) {
    if (hostPath[i] == '/') ::mkdir(hostPath.substr(0, i).c_str(), 0755);
  }
  ::mkdir(hostPath.c_str(), 0755);
}

// "C:\Zel" and "c:\zel\" both become "c:\zel\". The closing backslash keeps Signal's prefix test
// at folder borders: "c:\zel\" does not begin "c:\zelda\".
std::string WatchKey(const std::string& folder) {
  std::string key = folder;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (key.empty() || key.back() != '\\') key.push_back('\\');
  return key;
}

class CFakeFolderWatch : public IFolderWatch {
 public:
  explicit CFakeFolderWatch(std::shared_ptr<bool> signalled) : m_bSignalled(std::move(signalled)) {}
  bool TakeChange() override {
    // Several changes between two calls count as one.
    const bool was = *m_bSignalled;
    *m_bSignalled = false;
    return was;
  }

 private:
  // Shared with the system's maps, so a signal after the watch is destroyed still writes to a live
  // bool.
  std::shared_ptr<bool> m_bSignalled;
};

}  // namespace

LocalTimeFields CFakeSystem::LocalTime(std::int64_t t) { return utcFields ? UtcFields(t) : localTime; }

CFakeSystem::CFakeSystem() {
  // mkdtemp writes the final name into this array, so it has to be writable.
  char templ[] = "/tmp/zel-native-XXXXXX";
  if (::mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_strRoot = templ;
  MakeFolder(currentDir);
}

CFakeSystem::~CFakeSystem() {
  const std::string command = "rm -rf '" + m_strRoot + "'";
  if (std::system(command.c_str()) != 0) std::perror("rm");
}

// With currentDir "C:\zel", "..\a\.\b" is joined to "C:\zel\..\a\.\b" and gives "C:\a\b". On
// failure *full is left as it was.
bool CFakeSystem::FullPathName(const std::string& input, std::size_t bufferSize, std::string* full) {
  if (input.empty()) return false;
  std::string path = input;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::string joined;
  if (path.size() >= 2 && path[1] == ':') {
    joined = path;
  } else if (!path.empty() && path[0] == '\\') {
    joined = currentDir.substr(0, 2) + path;
  } else {
    joined = currentDir + "\\" + path;
  }
  // Noted before the split, since the empty last part is dropped below.
  const bool trailing = joined.back() == '\\';
  std::vector<std::string> out;
  for (const std::string& part : SplitComponents(joined)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // out[0] is the drive, which ".." cannot remove: "C:\..\x" gives "C:\x".
      if (out.size() > 1) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  std::string result;
  for (std::size_t i = 0; i < out.size(); ++i) result += (i ? "\\" : "") + out[i];
  if (out.size() == 1 || trailing) result += "\\";
  // bufferSize counts the terminating zero: "C:\zel\a" has 8 characters and needs 9.
  if (result.size() + 1 > bufferSize) return false;
  *full = result;
  return true;
}

// "C:\zel\a" becomes m_strRoot + "/zel/a"; the drive letter is dropped and the case is kept, so
// the host's case rules apply.
std::string CFakeSystem::HostPath(const std::string& windowsPath) const {
  std::string host = m_strRoot;
  std::size_t start = 0;
  if (windowsPath.size() >= 2 && (windowsPath[1] == ':')) start = 2;
  for (std::size_t i = start; i < windowsPath.size(); ++i) host.push_back(windowsPath[i] == '\\' ? '/' : windowsPath[i]);
  return host;
}

std::vector<DirEntry> CFakeSystem::FindEntries(const std::string& folderAndPattern) {
  std::vector<DirEntry> entries;
  const std::size_t slash = folderAndPattern.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string() : folderAndPattern.substr(0, slash + 1);
  const std::string pattern = folderAndPattern.substr(slash == std::string::npos ? 0 : slash + 1);
  DIR* dir = ::opendir(HostPath(folder).c_str());
  if (dir == nullptr) return entries;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.push_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    // An entry whose stat fails, such as a dangling link, is still listed as a file, with no size
    // or time set; ListFolder leaves it out.
    const bool found = ::stat((HostPath(folder) + "/" + name).c_str(), &st) == 0;
    DirEntry entry{name, found && S_ISDIR(st.st_mode)};
    if (found && !entry.isFolder) {
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.writeTime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    entries.push_back(entry);
  }
  return entries;
}

CUniqueFile CFakeSystem::OpenFile(const std::string& path, const char* mode) {
  ++fileOpens;
  if (onOpen) onOpen(path);
  // A path without a drive is refused, though the call has been counted and onOpen has run.
  if (path.size() < 2 || path[1] != ':') return CUniqueFile();
  CUniqueFile file(std::fopen(HostPath(path).c_str(), mode));
  // Raised at the opening, before the caller has written anything.
  if (file && mode[0] != 'r') Signal(path);
  return file;
}

bool CFakeSystem::RemoveFile(const std::string& path) {
  const bool removed = std::remove(HostPath(path).c_str()) == 0;
  if (removed) Signal(path);
  return removed;
}

// failReplace returns before the rename, so source and target stay untouched. Otherwise rename
// replaces an existing target.
bool CFakeSystem::MoveOver(const std::string& source, const std::string& target) {
  if (failReplace) return false;
  const bool moved = std::rename(HostPath(source).c_str(), HostPath(target).c_str()) == 0;
  if (moved) {
    Signal(source);
    Signal(target);
  }
  return moved;
}

std::unique_ptr<IFolderWatch> CFakeSystem::WatchFolder(const std::string& folder) {
  if (refuseWatches) return nullptr;
  ++watchesMade;
  auto signalled = std::make_shared<bool>(false);
  m_watched[WatchKey(folder)].push_back(signalled);
  return std::make_unique<CFakeFolderWatch>(signalled);
}

void CFakeSystem::Signal(const std::string& windowsPath) {
  const std::size_t slash = windowsPath.find_last_of('\\');
  const std::string folderKey = WatchKey(slash == std::string::npos ? std::string() : windowsPath.substr(0, slash));
  for (auto& [tree, flags] : m_trees) {
    // With the tree "c:\zel\", a write in "c:\zel\pics\" counts when wholeTreeWatches is set;
    // otherwise just one in "c:\zel\" itself does.
    const bool inside = wholeTreeWatches ? folderKey.compare(0, tree.size(), tree) == 0 : folderKey == tree;
    if (!inside) continue;
    for (const std::shared_ptr<bool>& signalled : flags) *signalled = true;
  }
  const auto found = m_watched.find(folderKey);
  if (found == m_watched.end()) return;
  for (const std::shared_ptr<bool>& signalled : found->second) *signalled = true;
}

bool CFakeSystem::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
  ++foldersListed;
  entries->clear();
  const std::string host = HostPath(folder);
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.push_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    struct stat st {};
    const std::string path = host + "/" + name;
    // stat follows links: a link to a folder is listed as a folder, and a dangling one is left
    // out.
    if (::stat(path.c_str(), &st) != 0) continue;
    struct stat link {};
    DirEntry entry{name, S_ISDIR(st.st_mode)};
    entry.reparsePoint = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (!entry.isFolder) entry.size = static_cast<std::uint64_t>(st.st_size);
    // The key is joined without a separator, so folder must end in a backslash for the attributes
    // to be found.
    const auto given = attributes.find(AsciiLower(folder + name));
    if (given != attributes.end()) {
      entry.hidden = given->second.hidden;
      entry.systemFile = given->second.systemFile;
      entry.reparsePoint = entry.reparsePoint || given->second.reparsePoint;
      if (given->second.nameLost) {
        entry.nameLost = true;
        entry.name.clear();
      }
    }
    entries->push_back(entry);
  }
  return true;
}

std::unique_ptr<IFolderWatch> CFakeSystem::WatchTree(const std::string& folder) {
  if (refuseWatches || refuseTreeWatches) return nullptr;
  ++treeWatchesMade;
  auto signalled = std::make_shared<bool>(false);
  m_trees[WatchKey(folder)].push_back(signalled);
  return std::make_unique<CFakeFolderWatch>(signalled);
}

void CFakeSystem::WriteFile(const std::string& windowsPath, const std::string& bytes) {
  const std::string host = HostPath(windowsPath);
  MakeFolders(host.substr(0, host.find_last_of('/')));
  {
    // The inner block closes the stream before Signal, so whoever acts on the signal finds all the
    // bytes in the file.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Signal(windowsPath);
}

// A missing file reads as an empty string; Exists tells it from an empty file.
std::string CFakeSystem::ReadFile(const std::string& windowsPath) const {
  std::ifstream in(HostPath(windowsPath), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool CFakeSystem::Exists(const std::string& windowsPath) const {
  struct stat st {};
  return ::stat(HostPath(windowsPath).c_str(), &st) == 0;
}

void CFakeSystem::MakeFolder(const std::string& windowsPath) { MakeFolders(HostPath(windowsPath)); }

}  // namespace zel::testing
