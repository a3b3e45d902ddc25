// Per-user file names and the list of files found in one folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zel {

class ISystem;

// The Windows user name and the base name joined by "%s_%s" ("root_zel_set.dat"). Writers always
// use this name; readers fall back to the bare base name when it does not open.
std::string GetUserFileName(ISystem& system, const std::string& base);

class CFileItem {
 public:
  explicit CFileItem(std::string path) : m_strPath(std::move(path)) {}
  virtual ~CFileItem() = default;
  std::string GetPath() const { return m_strPath; }

 private:
  std::string m_strPath;
};

// The plain files of one folder that match a list of wildcard patterns, in listing order.
class CFileList {
 public:
  explicit CFileList(ISystem& system) : m_system(system) {}
  virtual ~CFileList() = default;
  CFileList(const CFileList&) = delete;
  CFileList& operator=(const CFileList&) = delete;

  // The full-path normaliser of full_path.h; it uses none of the list's state.
  std::string GetFullPath(const std::string& path) const;

  // Empties the list, then appends every plain file of folder (which ends with "\") matching
  // each pattern in turn, up to the first empty pattern. Folders are skipped and not entered; a
  // file matching two patterns is listed twice.
  void Search(const std::vector<std::string>& patterns, const std::string& folder);

  CFileItem* GetFirst();
  // The item at the cursor, advancing the cursor; null at or past the end (the cursor stays).
  CFileItem* GetNext();
  // Deletes every item; the cursor is not reset.
  void RemoveAll() { m_items.clear(); }
  std::size_t GetCount() const { return m_items.size(); }

 private:
  ISystem& m_system;
  std::vector<std::unique_ptr<CFileItem>> m_items;
  std::int32_t m_nCursor = 0;
};

// Case-insensitive wildcard match of '*' and '?' over ASCII letters, as folder listings on
// Windows file systems do; used by stand-ins for the platform's folder listing.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace zel
