// The main settings dialog's 詳細 button runs the mode dialog, where the schedules of all change
// modes are edited, through this one call.
#pragma once

#include <windows.h>

namespace zel {

// Runs the mode dialog modally, owned by owner; its result is not looked at.
void OpenModeDialog(HWND owner);

}  // namespace zel
