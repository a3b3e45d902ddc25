// What the preview dialog "表示予定の確認" shows for a moment, as texts: the picture the changer
// would install (or the base wallpaper and why it stands in), the schedule that gave it and the
// coming changes within 24 hours. The decision itself is the changer's selection core, asked with
// the editor's rows as its schedule source. Window-free, so it is tested natively.
#pragma once

#include <string>
#include <vector>

#include "changer/selection_core.h"

namespace zel {

class CZelData;
class ISystem;

// One row of the coming changes list.
struct PreviewChangeRow {
  std::string when;     // "12/24 18:00", with ":ss" when the second is not 0
  std::string picture;  // a full path, "ランダム", or the base wallpaper's path with its reason
};

struct PreviewAnswer {
  Selection selection;
  std::string picture;   // the full path of what shows, or "ランダム"
  std::string reason;    // why the base wallpaper stands in; what the loop does; else empty
  std::string schedule;  // the change mode, with the winning condition for the combination
  std::vector<PreviewChangeRow> coming;
};

// The preview for a moment. settings gives the change mode and the base wallpaper; the loop list
// starts as a newly started changer's does, at its first entry.
PreviewAnswer AnswerPreview(ISystem& system, const CZelData& settings, ScheduleSource& source, const Moment& moment,
                            LocalClock& clock);

// The texts of the answer.
constexpr const char kRandomText[] = "ランダム";
constexpr const char kNoScheduleFileText[] = "基本の壁紙を表示します（スケジュールファイルがありません）";
constexpr const char kEmptySlotText[] = "基本の壁紙を表示します（この日時の壁紙が設定されていません）";
constexpr const char kNoConditionText[] = "基本の壁紙を表示します（有効な表示条件がありません）";
constexpr const char kPictureMissingText[] = "基本の壁紙を表示します（壁紙ファイルが見つかりません：";
constexpr const char kRandomReasonText[] = "巡回リストから更新のたびにランダムに選ばれます";
constexpr const char kBaseMarkText[] = "基本の壁紙：";

}  // namespace zel
