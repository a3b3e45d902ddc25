// The files of a shell drop, read in wide characters so that no name is cut or changed.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace zel::win {

// The full paths of the files in a WM_DROPFILES handle, in the shell's order, each as long as it
// is (the length is asked for every file). The drop is taken over: it is released (DragFinish)
// before this returns, so the receiver does nothing more with the handle.
std::vector<std::wstring> DroppedFiles(HDROP drop);

}  // namespace zel::win
