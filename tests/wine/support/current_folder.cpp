/*
 * Moves the process-wide current folder and remembers the one found first: after Enter A and then
 * Enter B, Restore still returns to the folder before A.
 */
#include "support/current_folder.h"

#include <windows.h>

namespace zel::bench {

bool CCurrentFolder::Enter(const std::string& folder) {
  if (m_strPrevious.empty()) {
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    m_strPrevious = current;
  }
  return ::SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

void CCurrentFolder::Restore() {
  if (m_strPrevious.empty()) return;
  ::SetCurrentDirectoryA(m_strPrevious.c_str());
  m_strPrevious.clear();
}

}  // namespace zel::bench
