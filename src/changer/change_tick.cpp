// The tick: the timer that drives it, the copies of the settings it works with, and the check
// that decides whether a change is due and makes it (or hands over to a fresh changer).
#include "win/windows_api.h"

#include <algorithm>

#include "picture/display_position.h"
#include "changer/changer_system.h"
#include "changer/main_frame.h"
#include "shared/monitor_option.h"
#include "shared/pause_options.h"
#include "win/display_monitors.h"
#include "win/named_objects.h"

namespace zel {

void CMainFrame::CopySettings() {
  m_nPosition = m_pZelData->m_nPosition;
  m_nBrightness = m_pZelData->m_nBrightness;
  m_installer.SetFolders(m_pZelData->GetWorkFolder(), m_pZelData->GetPluginFolder());
  m_pauseOptions = PauseOptionsOf(*m_pZelData);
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
  // A new screen size asks a picture the changer scales itself (Fill, Fit) to be rendered again,
  // and so does any change of the monitors where each shows a loop picture of its own.
  if (m_bDisplayChanged) {
    m_bDisplayChanged = false;
    if (LoopShowsPicturePerMonitor(*m_pZelData) || DisplayRowFor(m_nPosition).placement != Placement::kByDesktop) m_tick.RequestReinstall();
  }
  // Once the session really ends, the desktop keeps what its end left.
  if (m_bSessionEnding) return;
  // An idle tick ends here: no file changed, the minute is the same and nothing is due.
  if (!m_tick.Due(*m_pZelData, m_loop)) {
    // Nothing due any more (the clock was set back into the last selection's minute): nothing is
    // held either, and the next moment is armed as always.
    if (m_pause.Holding()) {
      m_pause.Look(m_pauseOptions, MachineState{}, false);
      m_safety.PostAtEveryWake(false);
    }
    return;
  }
  // While the settings editor runs, its files may be half edited: leave everything alone (what
  // is due stays due, and the ticks come at the check interval until the editor has ended).
  m_bEditorRunning = win::MutexExists(kEditorMutexName);
  if (m_bEditorRunning) return;
  // On battery power or under a full-screen program, as the options ask, the change stays due and
  // nothing is read or decoded; a later look makes it.
  if (HoldsChange()) return;

  // The files are looked at only when their folder signalled a change (or cannot be watched), and
  // the picture is worked out only when a file or the minute changed or the loop list is due.
  // The monitors as they are now, where a loop with a picture on each shares its entries out
  // over them.
  std::vector<MonitorRect> monitors;
  const auto countMonitors = [&monitors] {
    monitors = win::EnumerateMonitors();
    return monitors.size();
  };
  // The loop as it stood, for a change that is given up before it reaches the desktop.
  const LoopState loopBefore = m_loop;
  const TickDecision decision = m_tick.Decide(*m_pZelData, m_selector, m_currentWallpapers, countMonitors, m_loop);
  if (decision.reloaded) {
    CopySettings();
  }
  if (!decision.install) return;
  const WantedWallpaper& wanted = decision.wanted;

  if (++m_nChangeCount > kChangesPerProcess) {
    // Hand over to a fresh process, which installs the wanted picture at its first tick. No
    // further tick comes before the window has closed.
    m_bQuitting = true;
    StopTickTimer();
    SaveLoopPosition();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    win::StartProcess(kRestarterName);
    return;
  }
  const Installation installed = decision.pictures.size() > 1
                                     ? ChangeWallpapers(decision.pictures, monitors, wanted.position, wanted.brightness)
                                     : ChangeWallpaper(wanted.path, wanted.position, wanted.brightness);
  if (installed == Installation::kAbandoned) {
    // The decode was given up for a stop or the end of the session: the desktop shows what the
    // reset (or the last installation) left, so nothing of this change is recorded. The loop
    // stands where it stood, and the next tick installs the wanted picture again (unless the
    // changer quits or the session really ends).
    m_loop = loopBefore;
    --m_nChangeCount;
    m_tick.RequestReinstall();
    return;
  }
  m_currentWallpapers = decision.pictures;
}

Installation CMainFrame::ChangeWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness) {
  const std::string& base = m_pZelData->GetBaseWallpaper();
  const std::string wanted = picture.empty() ? base : picture;
  const Installation installed = m_installer.Install(wanted, position, brightness, base);
  if (installed != Installation::kFailed) return installed;
  return m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
}

Installation CMainFrame::ChangeWallpapers(const std::vector<std::string>& pictures,
                                          const std::vector<MonitorRect>& monitors, std::int32_t position,
                                          std::int32_t brightness) {
  const std::string& base = m_pZelData->GetBaseWallpaper();
  const Installation installed = m_installer.InstallPerMonitor(pictures, monitors, position, brightness, base);
  if (installed != Installation::kFailed) return installed;
  return m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
}

void CMainFrame::OnTick() {
  // A tick under way never lets another one in, should anything in it dispatch messages; a
  // re-check asked for meanwhile comes right after it (RecheckNow arms the timer at once).
  if (m_bInTick) return;
  m_bInTick = true;
  m_nLastTick = ::GetTickCount();
  m_nArmedDueMs = -1;  // a one-shot timer has fallen due (or is armed anew below)
  CheckAndChange();
  m_bInTick = false;
  if (m_bQuitting) return;
  if (ObeyStopRequest()) {
    StopTickTimer();
    return;
  }
  if (m_bAnotherChanger) {  // a second copy runs one tick
    m_bQuitting = true;
    StopTickTimer();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  if (m_bRecheckAfterTick) {
    m_bRecheckAfterTick = false;
    RecheckNow();
    return;
  }
  ArmNextTick();
}

void CMainFrame::ArmNextTick() {
  // The check interval stands where no moment can be worked out beforehand: while the editor
  // runs (it has to be seen ending), while a folder has no notification (its files may change
  // at any time) and when the loop list picks at every tick. A damaged interval (negative, or
  // days long) is brought into range and never leaves the changer deaf.
  const NextChange next = m_tick.NextChangeAfterNow(*m_pZelData, m_loop);
  if (m_bEditorRunning || !m_tick.Watching() || next.outcome == NextChangeOutcome::kEveryTick) {
    const std::int32_t interval = TimerInterval(m_pZelData->m_nInterval);
    if (interval != m_nArmedInterval) {
      ArmTickTimer(interval, interval);
      m_nArmedInterval = interval;
    }
    m_nArmedDueMs = -1;
    return;
  }
  if (m_pause.Holding()) {
    // A held change is due already: a full-screen program's end is looked for again, the power's
    // return comes as its broadcast (or the safety wake sees it).
    if (m_pause.LookingAgain()) {
      ArmTickTimer(static_cast<std::int32_t>(kFullScreenLookMs), 0);
      m_nArmedInterval = 0;
      m_nArmedDueMs = m_clock.NowMs() + kFullScreenLookMs;
      m_nArmedFireTick = ::GetTickCount() + kFullScreenLookMs;
    } else {
      StopTickTimer();
    }
    return;
  }
  if (next.outcome == NextChangeOutcome::kNoTimedChange) {
    // Only a file change, a message or the safety wake can bring a tick.
    if (m_nArmedInterval != 0 || m_nArmedDueMs >= 0) StopTickTimer();
    m_nArmedInterval = 0;
    m_nArmedDueMs = -1;
    return;
  }
  const std::int64_t dueMs = next.time * 1000 + kDueMarginMs;
  // Relative to now by the changer's clock: a later change of the clock (WM_TIMECHANGE) or a
  // resume from sleep arms it anew, and the safety wake works the moment out again meanwhile.
  // Never longer than the timer's relative range needs: the safety wake comes long before.
  std::int64_t delay = std::clamp<std::int64_t>(dueMs - m_clock.NowMs(), 0, 24LL * 3600 * 1000);
  // Due again right after a tick: never sooner than the shortest check interval, so that no
  // moment the tick does not take (a clock that disagrees with itself) can make a busy loop.
  const std::uint32_t sinceTick = ::GetTickCount() - m_nLastTick;
  if (sinceTick < static_cast<std::uint32_t>(kMinTimerInterval)) {
    delay = std::max<std::int64_t>(delay, kMinTimerInterval - sinceTick);
  }
  // Armed for that moment already, not yet fallen due, and the clock has not moved against the
  // timer since (it would fall due then within the tolerance): nothing to ask of the system.
  const std::uint32_t fire = ::GetTickCount() + static_cast<std::uint32_t>(delay);
  const std::int32_t drift = static_cast<std::int32_t>(fire - m_nArmedFireTick);
  if (m_nArmedInterval == 0 && dueMs == m_nArmedDueMs && drift <= kRearmToleranceMs && drift >= -kRearmToleranceMs) {
    return;
  }
  ArmTickTimer(static_cast<std::int32_t>(delay), 0);
  m_nArmedInterval = 0;
  m_nArmedDueMs = dueMs;
  m_nArmedFireTick = fire;
}

void CMainFrame::RecheckNow() {
  if (m_bQuitting) return;
  if (m_bInTick) {
    m_bRecheckAfterTick = true;  // the tick's end would arm the timer over it
    return;
  }
  ArmTickTimer(0, 0);
  m_nArmedInterval = 0;
  m_nArmedDueMs = -1;
}

void CMainFrame::OnFolderChanged() {
  const std::uint32_t since = ::GetTickCount() - m_nLastTick;
  if (since >= static_cast<std::uint32_t>(kMinTimerInterval)) {
    OnTick();
    return;
  }
  if (m_bQuitting || m_bInTick) return;  // the tick under way arms the next one
  const std::int64_t dueMs = m_clock.NowMs() + (kMinTimerInterval - since);
  if (m_nArmedInterval == 0 && m_nArmedDueMs >= 0 && m_nArmedDueMs <= dueMs) return;  // due sooner anyway
  ArmTickTimer(static_cast<std::int32_t>(kMinTimerInterval - since), 0);
  m_nArmedInterval = 0;
  m_nArmedDueMs = dueMs;
  m_nArmedFireTick = ::GetTickCount() + (kMinTimerInterval - since);
}

std::uint32_t CMainFrame::SafetyWaitMs() const {
  if (m_safety.Running()) return INFINITE;
  const std::uint32_t since = ::GetTickCount() - m_nLastLook;
  return since >= kSafetyWakeMs ? 0 : kSafetyWakeMs - since;
}

void CMainFrame::OnSafetyWake() {
  if (m_bQuitting || m_bInTick) {
    m_nLastLook = ::GetTickCount();
    return;
  }
  if (ObeyStopRequest()) {
    StopTickTimer();
    return;
  }
  m_clock.ReadClockShift();
  if (m_bNetworkFolder) {
    // A notification of a network folder can be lost: the files are read again now.
    m_tick.AssumeFilesChanged();
    OnTick();
    return;
  }
  if (m_pause.Holding()) {
    // A held change: a look, since the reason may have ended without a word.
    OnTick();
    return;
  }
  // A new offset of the local clock moves the next boundary; the timer is armed anew only then.
  ArmNextTick();
}

void CMainFrame::StopTickTimer() {
  m_nArmedInterval = 0;
  m_nArmedDueMs = -1;
  if (m_tickTimer) {
    ::CancelWaitableTimer(m_tickTimer.Get());
  } else {
    ::KillTimer(Handle(), kTickTimerId);
  }
}

}  // namespace zel
