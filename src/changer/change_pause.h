// Whether a change that is due is made now or held back, for the options that spare a laptop on
// its battery and a full-screen program (a game, a presentation). A held change is nothing but
// the tick gate's due state left untaken: nothing is read, selected or decoded while it waits,
// and when the reason ends one tick works out the picture the schedule wants then. So the loop
// picks that fell due meanwhile are one pick, and a reinstall asked for meanwhile (a display
// change, a cancelled end of the session) is made then. Window-free.
#pragma once

#include <cstdint>

#include "shared/pause_options.h"

namespace zel {

// What the system says at a look.
struct MachineState {
  bool onBattery = false;   // the mains are off line; a machine without a battery never is
  bool fullScreen = false;  // a full-screen program runs (busy, Direct3D full screen, presentation)
};

// The longest a change held for a full-screen program waits between two looks, which is also how
// late its end can show: under 10 s, so that the wanted picture is there within 10 s of it. (The
// end of a full-screen program is announced by nothing; the return of the mains is.)
constexpr std::uint32_t kFullScreenLookMs = 9000;

enum class PauseStep {
  // Nothing holds a change back: the tick goes on as always (a held change is made now; with
  // nothing waiting the tick finds nothing to do).
  kChangeNow,
  // On battery power: the change is held until the power returns (the power broadcast), or the
  // safety wake sees that it has.
  kHold,
  // A full-screen program runs: the change is held and looked at again within kFullScreenLookMs.
  kLookAgain,
};

class CChangePause {
 public:
  // One look, at a tick with a change due (changeWaiting) or at a moment a reason may have ended
  // (the power broadcast, the safety wake, the full-screen look): what the tick does, for the
  // options set and the machine as it is now.
  PauseStep Look(PauseOptions options, MachineState machine, bool changeWaiting);

  // A change was held at the last look (and so is still waiting).
  bool Holding() const { return m_held != PauseStep::kChangeNow; }
  // Held for a full-screen program: only a look again can see its end.
  bool LookingAgain() const { return m_held == PauseStep::kLookAgain; }

 private:
  PauseStep m_held = PauseStep::kChangeNow;
};

}  // namespace zel
