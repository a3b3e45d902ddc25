// What the preview dialog "表示予定の確認" shows for a moment, as texts: the picture the changer
// would install (or the base wallpaper and why it stands in), the schedule that gave it and the
// coming changes within 24 hours. The decision itself is the changer's selection core, asked with
// the editor's rows as its schedule source. Window-free, so it is tested natively.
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
  std::wstring picture;  // a full path, IDS_PV_RANDOM, or the base wallpaper's path with its mark
};

struct PreviewAnswer {
  Selection selection;
  std::wstring picture;   // the full path of what shows, or IDS_PV_RANDOM
  std::wstring reason;    // why the base wallpaper stands in; what the loop does; else empty
  std::wstring schedule;  // the change mode, with the winning condition for the combination
  std::vector<PreviewChangeRow> coming;
};

// The preview for a moment, in the texts given. settings gives the change mode and the base wallpaper; the loop list
// starts as a newly started changer's does, at its first entry.
PreviewAnswer AnswerPreview(ISystem& system, const IEditorTexts& texts, const CZelData& settings,
                            IScheduleSource& source, const Moment& moment, ILocalClock& clock);


}  // namespace zel
