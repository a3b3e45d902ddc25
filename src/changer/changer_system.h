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
//
// The power seam stands for the two questions the pause options ask, which Wine answers always
// the same (the mains, no full-screen program): with ZEL_TEST_POWER_STATE naming a file, its text
// is the answer to both, "battery" or "mains" and "fullscreen" or "free" (a word missing: mains,
// free). It is read at every look the changer takes (a due tick, the power broadcast's and the
// safety wake's look, the look again while a full-screen program runs), exactly where the system
// is asked otherwise; a file that cannot be read leaves the answer to the system.
//
// The tree-watch switch ZEL_TEST_TREE_WATCH ("whole" or "own") says whether a folder entry's tree
// watch sees changes in subfolders, in place of the check the system layer makes once.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <string>

#include "changer/change_pause.h"
#include "shared/pause_options.h"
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

  // The power and the screen as the options ask: only what an option set asks is asked of the
  // system (GetSystemPowerStatus: on battery when the mains are off line and a battery is there;
  // SHQueryUserNotificationState: busy, Direct3D full screen or presentation mode), or of the
  // power seam's file.
  MachineState Machine(PauseOptions asked);

  // Whether tree watches cover subfolders: the system's check (win::CWin32System), or the Wine
  // tests' switch ZEL_TEST_TREE_WATCH ("whole" or "own") where it is set.
  bool WholeTreeWatched() override;

 private:
  std::string m_strShiftFile;  // empty: no shift
  std::int64_t m_nShiftMs = 0;
  std::string m_strZoneShiftFile;  // empty: no zone shift
  std::int64_t m_nZoneShiftSeconds = 0;
  std::string m_strPowerStateFile;  // empty: the system is asked
  std::string m_strTreeWatch;       // the tree-watch switch's value; empty: the system's check
};

}  // namespace zel
