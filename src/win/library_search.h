// Where the programs look for libraries: never in the current folder, and a plug-in's own
// libraries beside the plug-in.
#pragma once

#include "win/windows_api.h"

#include <string>

namespace zel::win {

// Takes the current folder (and the PATH) out of the library search of this process, so that a
// library lying in whatever folder the program was started from is never loaded. Called first
// thing by every program: SetDefaultDllDirectories where the system has it, else SetDllDirectory("").
void RestrictLibrarySearch();

// Loads a plug-in library by its full path (a relative path is made full first), with the
// libraries it imports looked for in its own folder before the system's. Null when it does not load.
HMODULE LoadPluginLibrary(const std::string& path);

}  // namespace zel::win
