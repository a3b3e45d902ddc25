/*
 * Builds per-user file names, collects the plain files of a folder and matches names against
 * wildcards. A search fills the list, which owns its items, and GetFirst followed by repeated
 * GetNext walks it until null.
 */
#include "shared/file_list.h"

#include "shared/full_path.h"
#include "shared/system.h"

namespace zel {

std::string GetUserFileName(ISystem& system, const std::string& base) {
  return system.UserName() + "_" + base;
}

std::string CFileList::GetFullPath(const std::string& path) const { return zel::GetFullPath(m_system, path); }

// Item pointers handed out earlier die here, and the cursor keeps its old place, so start again
// with GetFirst.
void CFileList::Search(const std::vector<std::string>& patterns, const std::string& folder) {
  RemoveAll();
  for (const std::string& pattern : patterns) {
    if (pattern.empty()) break;
    for (const DirEntry& entry : m_system.FindEntries(folder + pattern)) {
      if (entry.isFolder) continue;
      m_items.push_back(std::make_unique<CFileItem>(folder + entry.name));
    }
  }
}

CFileItem* CFileList::GetFirst() {
  m_nCursor = 0;
  return GetNext();
}

CFileItem* CFileList::GetNext() {
  if (m_nCursor < 0 || static_cast<std::size_t>(m_nCursor) >= m_items.size()) return nullptr;
  return m_items[static_cast<std::size_t>(m_nCursor++)].get();
}

namespace {
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// On a mismatch the latest star takes one more character and matching resumes behind it. With
// "*.bm" and "a.b.bm" the star first takes "a", fails at the second dot, then grows to "a.b".
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace zel
