// The main settings dialog's 詳細 button runs the mode dialog, where the schedules of all change
// modes are edited, through this one call.
#pragma once

#include <windows.h>

#include "setup/thumbnail_settings.h"

namespace zel {

class CZelData;
class ISystem;

// Runs the mode dialog modally, owned by owner, over the editor's one system; its result is not
// looked at. settings: the
// record as the main dialog shows it, which the schedule preview decides with; the list pages'
// thumbnails are made with thumbnails.
void OpenModeDialog(ISystem& system, HWND owner, const CZelData& settings, const ThumbnailSettings& thumbnails);

}  // namespace zel
