// The end of the Windows session: the changer leaves the desktop with the base wallpaper or with
// none, as the settings ask.
#include "win/windows_api.h"

#include "changer/main_frame.h"

namespace zel {

void CMainFrame::OnEndSession() {
  if (m_pZelData->m_bShutdownBase != 0) {
    const std::string base = m_pZelData->GetBaseWallpaper();
    m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
  } else {
    m_installer.Clear();
  }
}

}  // namespace zel
