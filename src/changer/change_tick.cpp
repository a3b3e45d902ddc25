// The tick: what the tick timer (CTickTimer) is armed for, the copies of the settings the tick
// works with, and the check that decides whether a change is due and makes it (or hands over to a
// fresh changer).
#include "win/windows_api.h"

#include <algorithm>
#include <utility>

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

TickClock CMainFrame::Clock() const { return TickClock{m_clock.NowMs(), ::GetTickCount()}; }

void CMainFrame::CheckAndChange() {
  // A new screen size asks a picture the changer scales itself (Fill, Fit) to be rendered again,
  // and so does any change of the monitors where each shows a loop picture of its own.
  if (m_bDisplayChanged) {
    m_bDisplayChanged = false;
    if (LoopShowsPicturePerMonitor(*m_pZelData) || DisplayRowFor(m_nPosition).placement != Placement::kByDesktop) m_tick.RequestReinstall();
  }
  // Once the session really ends, the desktop keeps what its end left.
  if (m_bSessionEnding) return;
  // The tick's one look at the folders' signals and the clock, then its one question: an idle
  // tick ends here (no file changed, the minute is the same and nothing is due).
  m_tick.BeginTick(*m_pZelData);
  // The user's own request for the next picture (ZEL_NEXT) is theirs to make at any time: no
  // pause holds it, and the hold of a change due before it ends with it.
  const bool userAsked = std::exchange(m_bNextAsked, false);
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
  if (userAsked) {
    if (m_pause.Holding()) {
      m_pause.Look(m_pauseOptions, MachineState{}, false);
      m_safety.PostAtEveryWake(false);
    }
  } else if (HoldsChange()) {
    return;
  }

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
  // A next pick asked for in the loop mode is not kept for a later return to it (the mode changed
  // before this tick).
  m_loop.pickNow = false;
  // Listings of folder entries this selection no longer asked for are let go.
  m_folders.EndPick();
  if (decision.reloaded) {
    CopySettings();
  }
  if (!decision.install) return;
  const WantedWallpaper& wanted = decision.wanted;

  if (++m_nChangeCount > kChangesPerProcess) {
    // Hand over to a fresh process, which installs the wanted picture at its first tick. No
    // further tick comes before the window has closed.
    m_bQuitting = true;
    m_timer.Stop();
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
  const CDecoderBatch change = m_installer.OneDecoderProcess();
  const Installation installed = m_installer.Install(wanted, position, brightness, base);
  if (installed != Installation::kFailed) return installed;
  return m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
}

Installation CMainFrame::ChangeWallpapers(const std::vector<std::string>& pictures,
                                          const std::vector<MonitorRect>& monitors, std::int32_t position,
                                          std::int32_t brightness) {
  const std::string& base = m_pZelData->GetBaseWallpaper();
  const CDecoderBatch change = m_installer.OneDecoderProcess();
  const Installation installed = m_installer.InstallPerMonitor(pictures, monitors, position, brightness, base);
  if (installed != Installation::kFailed) return installed;
  return m_installer.Install(base, m_pZelData->m_nPosition, m_pZelData->m_nBrightness, base);
}

void CMainFrame::OnTickTimer() {
  m_timer.Fell();
  OnTick();
}

void CMainFrame::OnTick() {
  // A tick under way never lets another one in, should anything in it dispatch messages; a
  // re-check asked for meanwhile comes right after it (RecheckNow arms the timer at once).
  if (m_bInTick) return;
  m_bInTick = true;
  m_timer.TickBegan(Clock());
  CheckAndChange();
  m_bInTick = false;
  if (m_bQuitting) return;
  if (ObeyStopRequest()) {
    m_timer.Stop();
    return;
  }
  if (m_bAnotherChanger) {  // a second copy runs one tick
    m_bQuitting = true;
    m_timer.Stop();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  // A request for the next picture that came during the tick (a decode dispatches messages) is
  // done now, once, by a tick right after this one.
  if (TakeNextRequest()) m_bRecheckAfterTick = true;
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
  const TickClock clock = Clock();
  m_tick.PrepareNextChange(*m_pZelData);
  const NextChange next = m_tick.NextChangeAfterNow(*m_pZelData, m_loop);
  if (m_bEditorRunning || !m_tick.Watching() || next.outcome == NextChangeOutcome::kEveryTick) {
    m_timer.ArmIfNeeded(TickArming::Periodic(TimerInterval(m_pZelData->m_nInterval)), clock);
    return;
  }
  if (m_pause.Holding()) {
    // A held change is due already: a full-screen program's end is looked for again, the power's
    // return comes as its broadcast (or the safety wake sees it).
    if (m_pause.LookingAgain()) {
      m_timer.Arm(TickArming::Once(clock.nowMs + kFullScreenLookMs), clock);
    } else {
      m_timer.Stop();
    }
    return;
  }
  if (next.outcome == NextChangeOutcome::kNoTimedChange) {
    // Only a file change, a message or the safety wake can bring a tick.
    m_timer.ArmIfNeeded(TickArming::Stopped(), clock);
    return;
  }
  // Relative to now by the changer's clock, the margin after the change's moment: a later change
  // of the clock (WM_TIMECHANGE) or a resume from sleep arms it anew, and the safety wake works
  // the moment out again meanwhile. Due again right after a tick: never sooner than the shortest
  // check interval, so that no moment the tick does not take (a clock that disagrees with
  // itself) can make a busy loop. Armed for that moment already and the clock not moved against
  // the timer since: nothing is asked of the system.
  m_timer.ArmIfNeeded(TickArming::Once(TickMomentMs(next.time), m_timer.MinDelayAfterTick(clock)), clock);
}

void CMainFrame::RecheckNow() {
  if (m_bQuitting) return;
  if (m_bInTick) {
    m_bRecheckAfterTick = true;  // the tick's end would arm the timer over it
    return;
  }
  const TickClock clock = Clock();
  m_timer.Arm(TickArming::Once(clock.nowMs), clock);
}

void CMainFrame::OnFolderChanged() {
  const TickClock clock = Clock();
  const std::uint32_t since = m_timer.SinceTick(clock);
  if (since >= static_cast<std::uint32_t>(kMinTimerInterval)) {
    OnTick();
    return;
  }
  if (m_bQuitting || m_bInTick) return;  // the tick under way arms the next one
  const std::int64_t momentMs = clock.nowMs + m_timer.MinDelayAfterTick(clock);
  if (m_timer.FallsDueOnceBy(momentMs, clock)) return;  // due sooner anyway
  m_timer.Arm(TickArming::Once(momentMs), clock);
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
    m_timer.Stop();
    return;
  }
  if (TakeNextRequest()) {
    RecheckNow();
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

}  // namespace zel
