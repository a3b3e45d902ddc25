// What the preview dialog "表示予定の確認" shows for a moment, as texts: the picture the changer
// would install (or the base wallpaper and why it stands in), the schedule that gave it and the
// coming changes within 24 hours. The decision itself is the changer's selection core, asked with
// the editor's rows as its schedule source; on a desktop of several monitors with the loop's
// "a different picture on each monitor" option, the loop of monitors over the same core. Window-free,
// so it is tested natively.
#pragma once

#include <string>
#include <vector>

#include "schedule/selection_core.h"
#include "setup/editor_texts.h"

namespace zel {

class CZelData;
class ISystem;

// One row of the coming changes list.
// The texts are as shown (wide), paths among them.
struct PreviewChangeRow {
  std::wstring when;     // "12/24 18:00", with ":ss" when the second is not 0
  // A full path, IDS_PV_RANDOM, or the base wallpaper's path with its mark. A change that gives
  // the monitors different pictures has one row per monitor, monitor 1's first, each at the
  // change's time with the monitor's number (IDS_PV_ON_MONITOR).
  std::wstring picture;
};

struct PreviewAnswer {
  Selection selection;     // monitor 1's
  std::vector<Selection> monitors;  // every monitor's, monitor 1's first (the loop's order)
  // The full path of what shows, or IDS_PV_RANDOM; where the monitors show different pictures,
  // each monitor's (IDS_PV_ON_MONITOR), monitor 1's first.
  std::wstring picture;
  std::wstring reason;    // why the base wallpaper stands in; what the loop does; else empty (by monitor as picture)
  std::wstring schedule;  // the change mode, with the winning condition for the combination
  std::vector<PreviewChangeRow> coming;
};

// The preview for a moment, in the texts given. settings gives the change mode, the base wallpaper
// and the loop's per-monitor option; the loop list starts as a newly started changer's does, at its
// first entry. monitors: how many the desktop has (below 1 counts as 1); each gets the one answer
// unless the loop shows a different picture on each.
// Folder entries' pictures come from folders (null: the selection core's own lister, BMP only);
// a picture a folder gives is named with its folder and its place in it (IDS_PV_FOLDER_PICTURE).
PreviewAnswer AnswerPreview(ISystem& system, const IEditorTexts& texts, const CZelData& settings,
                            IScheduleSource& source, const Moment& moment, ILocalClock& clock,
                            std::size_t monitors = 1, IFolderPictures* folders = nullptr);


}  // namespace zel
