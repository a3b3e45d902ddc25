#include "setup/mode_dialog_hook.h"

namespace zel {

// The mode dialog is not part of the editor yet; until it is, 詳細 does nothing.
void OpenModeDialog(HWND) {}

}  // namespace zel
