// The process's current folder moved to another folder for a while: the editor's pages and the
// file list read and write their files in the current folder, as the programs do in their
// installation folder.
#pragma once

#include <string>

namespace zel::bench {

class CCurrentFolder {
 public:
  CCurrentFolder() = default;
  ~CCurrentFolder() { Restore(); }
  CCurrentFolder(const CCurrentFolder&) = delete;
  CCurrentFolder& operator=(const CCurrentFolder&) = delete;

  // Makes folder the current folder, remembering the one before; false when it cannot be entered.
  bool Enter(const std::string& folder);
  // Goes back to the folder Enter found; nothing when Enter was not called or already undone.
  void Restore();

 private:
  std::string m_strPrevious;
};

}  // namespace zel::bench
