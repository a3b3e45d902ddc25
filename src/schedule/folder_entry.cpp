#include "schedule/folder_entry.h"

#include <vector>

#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/system.h"

namespace zel {

namespace {

// The last part of a path (after its last backslash, by characters).
std::string LastPart(const std::string& path) {
  std::size_t start = 0;
  ForEachCharacter(path, [&](std::size_t i, std::size_t length) {
    if (length == 1 && path[i] == '\\') start = i + 1;
  });
  return path.substr(start);
}

}  // namespace

bool HasFolderMark(const std::string& entry) { return EndsWithBackslash(entry); }

bool IsFolderEntry(ISystem& system, const std::string& entry) {
  if (entry.empty()) return false;
  if (HasFolderMark(entry)) return true;
  // A hand-edited folder without its mark: only a last part without an extension is looked up on
  // disk, so a list of pictures costs no look-up per line.
  const std::string last = LastPart(entry);
  if (last.empty() || last.find('.') != std::string::npos || last.find('*') != std::string::npos ||
      last.find('?') != std::string::npos) {
    return false;
  }
  const std::string full = GetFullPath(system, entry);
  if (full.empty()) return false;
  for (const DirEntry& found : system.FindEntries(full)) {
    if (found.isFolder) return true;
  }
  return false;
}

std::string FolderEntryText(ISystem& system, const std::string& folder) {
  const std::string full = GetFullPath(system, folder);
  return full.empty() ? std::string() : WithTrailingBackslash(full);
}

}  // namespace zel
