// Where the selection reads the schedules from. The changer answers from the per-user schedule
// files as they are on disk (CFileScheduleSource); the editor's preview answers from the rows of
// its list pages as they stand, unsaved edits included. Both answer the same few lookups, so the
// one selection core (CSelectionCore) decides for both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/schedule_files.h"
#include "shared/settings.h"
#include "shared/sun_schedule.h"

namespace zel {

// The answer to one lookup of a schedule.
enum class SlotOutcome {
  kPicture,         // the slot names a picture (not yet a full path)
  kEmptySlot,       // the schedule exists but has nothing for the slot
  kNoScheduleFile,  // the mode has no schedule at all
};
struct SlotAnswer {
  SlotOutcome outcome = SlotOutcome::kNoScheduleFile;
  std::string picture;
};

class IScheduleSource {
 public:
  virtual ~IScheduleSource() = default;

  // Line `line` (counting from 1) of a slot mode's schedule (day of the month, weekday, month,
  // hour, minute), taken up to kMaxTextLine bytes; an incomplete or missing line is an empty slot.
  virtual SlotAnswer SlotLine(ChangeMode mode, int line) = 0;

  // The month-day schedule: the text after the key of the first line keyed "%02d%02d" month, day.
  virtual SlotAnswer MonthDayLine(int month, int day) = 0;

  // The loop list's header; false when there is no loop list.
  virtual bool LoopListHeader(LoopHeader* header) = 0;
  // Entry `index` (counting from 0) of the loop list, up to kMaxLoopLine bytes; false when the
  // list does not hold it as a complete line. Asked after LoopListHeader.
  virtual bool LoopEntry(std::int64_t index, std::string* entry) = 0;
  // Every complete entry of the loop list, up to the header's count, in order (a folder entry's
  // expansion needs them all). The default asks LoopEntry one by one.
  virtual void LoopEntries(std::int64_t count, std::vector<std::string>* entries) {
    entries->clear();
    std::string entry;
    for (std::int64_t i = 0; i < count && LoopEntry(i, &entry); ++i) entries->push_back(entry);
  }

  // The six combination flags, indexed by change mode 0 to 5.
  virtual CombinationFlags Flags() = 0;

  // The sun schedule (its place and entries); false when there is none.
  virtual bool LoadSun(zel::SunSchedule* schedule) {
    *schedule = zel::SunSchedule();
    return false;
  }
};

}  // namespace zel
