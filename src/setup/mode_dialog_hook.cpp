#include "setup/mode_dialog_hook.h"

#include "setup/entry_dialogs.h"
#include "setup/mode_dialog.h"

namespace zel {

// The mode dialog and its pages are made afresh, and every page reads its file again, each time.
void OpenModeDialog(ISystem& system, HWND owner, const CZelData& settings, const ThumbnailSettings& thumbnails) {
  CModeDlg dialog(system, settings);
  dialog.SetThumbnailSettings(thumbnails);
  dialog.DoModal(owner);
}

}  // namespace zel
