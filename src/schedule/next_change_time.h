// When the wanted picture can next change without any file being edited: the timed schedules
// change only when a calendar field they look at changes (the minute, the hour, the day, the
// month), the loop list only when its interval has run out, and the sun schedule only at its
// phase and part boundaries. The changer sleeps until then
// (and wakes earlier for a file change, a message or its safety wake), so an idle changer wakes
// a few times a minute at most instead of at every check interval.
//
// The boundaries are worked out from the local fields of the moment the picture was last worked
// out, assuming the clock's offset from UTC holds until then. So a boundary slept through (a
// resume from sleep) is already due. A clock set back, or a new offset (daylight saving, a new
// time zone), makes the picture due at once: it is worked out again for the clock as it is now.
#pragma once

#include <cstdint>

#include "schedule/loop_position.h"
#include "schedule/selection_core.h"
#include "schedule/sun_calendar.h"
#include "shared/schedule_files.h"
#include "shared/settings.h"

namespace zel {

enum class NextChangeOutcome {
  kAt,             // the wanted picture can change first at NextChange::time
  kNoTimedChange,  // no time can change it (no schedule the mode reads changes with the clock)
  kEveryTick,      // not known beforehand: the loop list picks at every tick (interval under a second)
};

struct NextChange {
  NextChangeOutcome outcome = NextChangeOutcome::kNoTimedChange;
  std::int64_t time = 0;  // seconds since 1970, when kAt
};

// The finest calendar field the schedules of a mode look at.
enum class ChangeUnit { kNone, kMinute, kHour, kDay, kMonth, kLoopPick, kSunPart };

// What the next change time depends on: the mode, the combination's flags and the loop list's
// header as the changer last read them.
class CNextChangeTime {
 public:
  // loopHeader: the loop list's header, or null when there is no loop list.
  CNextChangeTime(ChangeMode mode, const CombinationFlags& flags, const LoopHeader* loopHeader);

  // The sun mode: its phases and parts at the calendar's place for the entry counts. Without it
  // (no sun schedule, or none with a place) the sun mode shows the base wallpaper at any time.
  void FollowSun(CSunCalendar* calendar, const SunPartCounts& counts);

  // The finest unit the mode's active schedules change with.
  ChangeUnit Unit() const { return m_unit; }

  // The first moment after `since` (its time and its local fields: when the wanted picture was
  // last worked out) at which the wanted picture can differ from the one then; `now` when the
  // clock has been set back or its offset from UTC has changed since. At or before `now` means
  // due. For the loop list: when its interval runs out after the last pick in `loop`, or `now`
  // when a pick is due now (LoopPickDue: none made yet, the interval run out, or the last pick
  // lying after `now`, the clock having been set back).
  NextChange After(const Moment& since, const Moment& now, const LoopState& loop) const;

  // The local clock's offset from UTC at a moment, in seconds (its local fields read as UTC,
  // less its time).
  static std::int64_t ClockOffset(const Moment& moment);

 private:
  ChangeUnit m_unit = ChangeUnit::kNone;
  std::int32_t m_nLoopInterval = 0;
  CSunCalendar* m_pSunCalendar = nullptr;
  SunPartCounts m_sunCounts{};
};

}  // namespace zel
