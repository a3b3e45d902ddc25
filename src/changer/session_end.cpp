// The end of the Windows session: the changer leaves the desktop with the base wallpaper or with
// none, as the settings ask. Another program can still refuse the end; the session then goes on
// and the desktop shows the schedule's picture again.
#include "win/windows_api.h"

#include "changer/main_frame.h"

namespace zel {

void CMainFrame::OnEndSession(bool ending) {
  if (m_pZelData->m_bShutdownBase != 0) {
    const std::string base = m_pZelData->GetBaseWallpaper();
    m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
  } else {
    m_installer.Clear();
  }
  if (ending) {
    m_bSessionEnding = true;
    m_timer.Stop();
    return;
  }
  // The end was cancelled: the reset above is no picture the schedule wants. The next tick, at
  // once, installs the wanted picture even where it is the one the changer last recorded.
  m_tick.RequestReinstall();
  RecheckNow();
}

}  // namespace zel
