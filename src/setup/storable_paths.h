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

// StorablePaths for schedule entries: a path that names a folder on disk becomes a folder entry,
// its stored path with a final backslash (a folder the code page cannot hold as its short path);
// every other path stays as StorablePaths gives it. Refused folders are named in a message of
// their own.
std::vector<std::string> StorableEntries(HWND owner, const std::vector<std::wstring>& paths);

// True when a wide path names a folder on disk.
bool IsFolderOnDisk(const std::wstring& path);

}  // namespace zel
