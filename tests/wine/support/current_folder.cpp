#include "support/current_folder.h"

#include <windows.h>

namespace zel::bench {

bool CurrentFolder::Enter(const std::string& folder) {
  if (previous_.empty()) {
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    previous_ = current;
  }
  return ::SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

void CurrentFolder::Restore() {
  if (previous_.empty()) return;
  ::SetCurrentDirectoryA(previous_.c_str());
  previous_.clear();
}

}  // namespace zel::bench
