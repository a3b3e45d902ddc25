// The main settings dialog's 詳細 button runs the mode dialog, where the schedules of all change
// modes are edited, through this one call.
#pragma once

#include <windows.h>

#include "setup/thumbnail_settings.h"

namespace zel {

// Runs the mode dialog modally, owned by owner; its result is not looked at. The list pages'
// thumbnails are made with thumbnails.
void OpenModeDialog(HWND owner, const ThumbnailSettings& thumbnails);

}  // namespace zel
