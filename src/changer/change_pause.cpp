#include "changer/change_pause.h"

namespace zel {

PauseStep CChangePause::Look(PauseOptions options, MachineState machine, bool changeWaiting) {
  const bool battery = options.onBattery && machine.onBattery;
  const bool fullScreen = options.fullScreen && machine.fullScreen;
  if (!changeWaiting || (!battery && !fullScreen)) {
    m_held = PauseStep::kChangeNow;
  } else {
    // Both at once: the full-screen program's end is announced by nothing, so it is looked for
    // again even though the power's return would be.
    m_held = fullScreen ? PauseStep::kLookAgain : PauseStep::kHold;
  }
  return m_held;
}

}  // namespace zel
