// The changer's system calls: the real ones (win::CWin32System), with its clock read to the
// millisecond for arming the wake-up timer, and a shift of that clock and of the time zone's
// offset that the Wine tests set.
//
// The shift is the changer's clock seam under Wine, where the system clock cannot be set for one
// program (and libfaketime hangs Wine): with ZEL_TEST_CLOCK_SHIFT naming a file, the clock runs
// that file's whole seconds (decimal text, may be negative) ahead. It is read at the start and
// again wherever the system clock itself can have moved: at WM_TIMECHANGE (the clock was set), at
// a resume from sleep (the clock went on while the timers slept) and at the safety wake (a move
// that nothing announced). Without the variable, as in every real installation, the shift is 0
// and no file is read.
//
// The zone shift is the seam beside it for a new time zone, which Wine takes from the host and
// cannot move for one program: with ZEL_TEST_ZONE_SHIFT naming a file, that file's whole minutes
// (decimal text, may be negative, brought into one day either way) are added to the system
// zone's offset from UTC in every local date and time the changer works out. It is read where
// the clock shift is read, which are also the places a real new zone shows (WM_TIMECHANGE, and
// the safety wake's look at the offset).
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <string>

#include "win/win32_system.h"

namespace zel {

class CChangerSystem : public win::CWin32System {
 public:
  CChangerSystem();

  // Seconds since 1970 by the (shifted) clock.
  std::int64_t Now() override;
  // The same in milliseconds.
  std::int64_t NowMs() const;
  // The local fields in the system's current zone, its offset moved by the test's zone shift.
  LocalTimeFields LocalTime(std::int64_t t) override;

  // Reads the test's clock shift and zone shift again (nothing without ZEL_TEST_CLOCK_SHIFT and
  // ZEL_TEST_ZONE_SHIFT).
  void ReadClockShift();
  // Whether the clock or the zone can be shifted (either variable is set): the safety wake then
  // reaches the window at every wake, to read the shifts, since the safety thread cannot see
  // them move.
  bool Shifted() const { return !m_strShiftFile.empty() || !m_strZoneShiftFile.empty(); }

 private:
  std::string m_strShiftFile;  // empty: no shift
  std::int64_t m_nShiftMs = 0;
  std::string m_strZoneShiftFile;  // empty: no zone shift
  std::int64_t m_nZoneShiftSeconds = 0;
};

}  // namespace zel
