// The real version of Windows: RtlGetVersion, which answers the truth whatever the program's
// manifest declares (GetVersionEx answers 6.2 to a program that does not declare Windows 8.1 and
// later).
#pragma once

#include "shared/windows_version.h"

namespace zel::win {

// The running system's version; major 0 when ntdll cannot tell it.
WindowsVersion RealWindowsVersion();

}  // namespace zel::win
