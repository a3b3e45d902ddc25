// The schedule editor's schedule source: the rows of the list pages and the display-condition
// boxes as they stand, unsaved edits included. Each lookup answers what the changer would read
// from the file that saving these rows writes (ScheduleFileBytes): a page always writes its file,
// so no mode lacks a schedule here, and lines are cut where the changer's reader cuts them.
#pragma once

#include <array>

#include "schedule/schedule_source.h"
#include "shared/schedule_files.h"

namespace zel {

class CRowScheduleSource : public IScheduleSource {
 public:
  CRowScheduleSource();

  // The rows of one list page (rows.mode names the page); the loop page's header values with them.
  void SetRows(const ScheduleRows& rows);
  void SetFlags(const CombinationFlags& flags) { m_flags = flags; }
  // The sun schedule; none until set.
  void SetSun(const zel::SunSchedule& schedule) {
    m_sun = schedule;
    m_bSun = true;
  }

  SlotAnswer SlotLine(ChangeMode mode, int line) override;
  SlotAnswer MonthDayLine(int month, int day) override;
  bool LoopListHeader(LoopHeader* header) override;
  bool LoopEntry(std::int64_t index, std::string* entry) override;
  CombinationFlags Flags() override { return m_flags; }
  bool LoadSun(zel::SunSchedule* schedule) override {
    *schedule = m_sun;
    return m_bSun;
  }

 private:
  // Indexed by change mode 0 to 7; the combination's entry stays empty.
  std::array<ScheduleRows, 8> m_rows;
  CombinationFlags m_flags;
  zel::SunSchedule m_sun;
  bool m_bSun = false;
};

}  // namespace zel
