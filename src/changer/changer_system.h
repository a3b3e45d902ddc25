// The changer's system calls: the real ones (win::CWin32System), with its clock read to the
// millisecond for arming the wake-up timer, and a shift of that clock that the Wine tests set.
//
// The shift is the changer's clock seam under Wine, where the system clock cannot be set for one
// program (and libfaketime hangs Wine): with ZEL_TEST_CLOCK_SHIFT naming a file, the clock runs
// that file's whole seconds (decimal text, may be negative) ahead. It is read at the start and
// again wherever the system clock itself can have moved: at WM_TIMECHANGE (the clock was set), at
// a resume from sleep (the clock went on while the timers slept) and at the safety wake (a move
// that nothing announced). Without the variable, as in every real installation, the shift is 0
// and no file is read.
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

  // Reads the test's clock shift again (nothing without ZEL_TEST_CLOCK_SHIFT).
  void ReadClockShift();
  // Whether the clock can be shifted (ZEL_TEST_CLOCK_SHIFT is set): the safety wake then reaches
  // the window at every wake, to read the shift, since the safety thread cannot see it move.
  bool Shifted() const { return !m_strShiftFile.empty(); }

 private:
  std::string m_strShiftFile;  // empty: no shift
  std::int64_t m_nShiftMs = 0;
};

}  // namespace zel
