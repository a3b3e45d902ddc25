// The tick: the timer that drives it, the copies of the settings it works with, and the check
// that decides whether a change is due and makes it (or hands over to a fresh changer).
#include "win/windows_api.h"

#include "picture/display_position.h"
#include "changer/main_frame.h"
#include "win/named_objects.h"

namespace zel {

void CMainFrame::CopySettings() {
  m_nPosition = m_pZelData->m_nPosition;
  m_nBrightness = m_pZelData->m_nBrightness;
  m_installer.SetFolders(m_pZelData->GetWorkFolder(), m_pZelData->GetPluginFolder());
}

void CMainFrame::ArmTickTimer(std::int32_t dueMs, std::int32_t periodMs) {
  if (!m_tickTimer) {
    ::SetTimer(Handle(), kTickTimerId, static_cast<UINT>(dueMs), nullptr);
    return;
  }
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(dueMs) * 10000 - 1;  // relative, in 100 ns
  ::SetWaitableTimer(m_tickTimer.Get(), &due, periodMs, nullptr, nullptr, FALSE);
}

void CMainFrame::CheckAndChange() {
  // A new screen size asks a picture the changer scales itself (Fill, Fit) to be rendered again.
  if (m_bDisplayChanged) {
    m_bDisplayChanged = false;
    if (DisplayRowFor(m_nPosition).placement != Placement::kByDesktop) m_tick.RequestReinstall();
  }
  // An idle tick ends here: no file changed, the minute is the same and nothing is due.
  if (!m_tick.Due(*m_pZelData, m_loop)) return;
  // While the settings editor runs, its files may be half edited: leave everything alone (what
  // is due stays due).
  if (win::MutexExists(kEditorMutexName)) return;

  // The files are looked at only when their folder signalled a change (or cannot be watched), and
  // the picture is worked out only when a file or the minute changed or the loop list is due.
  const TickDecision decision = m_tick.Decide(*m_pZelData, m_selector, m_strCurrentWallpaper, m_loop);
  if (decision.reloaded) {
    CopySettings();
  }
  if (!decision.install) return;
  const WantedWallpaper& wanted = decision.wanted;

  if (++m_nChangeCount > kChangesPerProcess) {
    // Hand over to a fresh process, which installs the wanted picture at its first tick. No
    // further tick comes before the window has closed.
    StopTickTimer();
    SaveLoopPosition();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    win::StartProcess(kRestarterName);
    return;
  }
  ChangeWallpaper(wanted.path, wanted.position, wanted.brightness);
  m_strCurrentWallpaper = wanted.path;
}

void CMainFrame::ChangeWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness) {
  const std::string& base = m_pZelData->GetBaseWallpaper();
  const std::string wanted = picture.empty() ? base : picture;
  if (m_installer.Install(wanted, position, brightness, base) != Installation::kFailed) return;
  m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
}

void CMainFrame::OnTick() {
  // The timer keeps running between ticks (stopping and arming it would be calls to the system at
  // every tick); a tick under way never lets another one in, should anything in it dispatch
  // messages.
  if (m_bInTick) return;
  m_bInTick = true;
  CheckAndChange();
  m_bInTick = false;
  if (ObeyStopRequest()) {
    StopTickTimer();
    return;
  }
  if (m_bAnotherChanger) {  // a second copy runs one tick
    StopTickTimer();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  // A damaged interval (negative, or days long) would leave the changer deaf to stop requests.
  const std::int32_t interval = TimerInterval(m_pZelData->m_nInterval);
  if (interval != m_nArmedInterval) {
    ArmTickTimer(interval, interval);
    m_nArmedInterval = interval;
  }
}

void CMainFrame::StopTickTimer() {
  if (m_tickTimer) {
    ::CancelWaitableTimer(m_tickTimer.Get());
  } else {
    ::KillTimer(Handle(), kTickTimerId);
  }
}

}  // namespace zel
