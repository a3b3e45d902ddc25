// The paths the shell gives in wide characters, in the code page the editor stores them in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zel {

// Paths the shell gave in wide characters, in the code page the editor stores them in: as
// written when the code page holds every character, otherwise the file's short (8.3) name. A
// file that has neither is left out and named, with the reason, in one message owned by owner.
std::vector<std::string> StorablePaths(HWND owner, const std::vector<std::wstring>& paths);

}  // namespace zel
