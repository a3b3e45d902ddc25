// The changer's pause for the battery and for a full-screen program: a due change is held while
// the options say so, without a file read or a picture decoded, and made when a look finds the
// reason gone (the power broadcast, the safety wake, the look again every kFullScreenLookMs).
#include "win/windows_api.h"

#include "changer/changer_system.h"
#include "changer/main_frame.h"
#include "shared/pause_options.h"

namespace zel {

bool CMainFrame::HoldsChange() {
  const auto look = [this] {
    return m_pause.Look(m_pauseOptions, m_clock.Machine(m_pauseOptions), true) != PauseStep::kChangeNow;
  };
  bool held = look();
  // A save since the settings were last read (the user turning an option off, say) is what the
  // pause goes by, though the record itself is loaded only when the change is made. Asked only
  // when a folder signalled, so the waiting reads no file.
  if (held && m_tick.NewSignal() && m_pZelData->IsChanged()) {
    CZelData stored(m_system);
    if (stored.LoadSettings()) {
      m_pauseOptions = PauseOptionsOf(stored);
      held = look();
    }
  }
  // On battery the safety wake looks every time too, should the power's broadcast be lost.
  m_safety.PostAtEveryWake(m_pause.Holding() && !m_pause.LookingAgain());
  return held;
}

void CMainFrame::OnPowerStatusChange() {
  if (m_pause.Holding()) RecheckNow();
}

}  // namespace zel
