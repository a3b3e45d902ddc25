// The shell's folder browser as the editor's folder fields use it.
#pragma once

#include <windows.h>

#include <string>

#include "setup/browse_outcome.h"

namespace zel {

class ISystem;

// Runs the shell's folder browser owned by owner, opened on the full path of *path. When a folder
// was chosen *path holds it, ending in a backslash.
BrowseOutcome BrowseForFolder(ISystem& system, HWND owner, const std::wstring& title, std::string* path);

}  // namespace zel
