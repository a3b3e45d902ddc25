#include "changer/main_frame.h"

#include "changer/display_position.h"
#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/system.h"
#include "win/named_objects.h"

namespace zel {

CMainFrame::CMainFrame(ISystem& system, bool anotherChanger)
    : m_system(system),
      m_bAnotherChanger(anotherChanger),
      m_pZelData(std::make_unique<CZelData>(system)),
      m_converter(system),
      m_selector(system),
      m_tick(system) {  // seeds the random loop order once, with the start time
  m_strCurrentWallpaper.clear();
  m_converter.SetTempPath(kTempWallpaperName);
  m_strWorkFolder = ".\\";
  m_strPluginFolder = ".\\";
  m_loop.lastLoopChange = -1;

  // Take over the loop position a previous changer left for this one.
  if (win::AtomExists(kCurrentPositionAtomName)) {
    m_loop.loopPosition = ReadCurrentPosition(m_system);
    win::RemoveAtom(kCurrentPositionAtomName);
  } else {
    m_loop.loopPosition = -1;
  }
  m_nChangeCount = 0;

  // A stop request left over from a changer that ended (or died) does not stop this one.
  win::RemoveAtom(kExitAtomName);
}

CMainFrame::~CMainFrame() {
  m_pZelData.reset();
  win::RemoveAtom(kExitAtomName);
}

bool CMainFrame::CreateHidden() { return Create(kMainFrameClassName, "ZEL", WS_OVERLAPPEDWINDOW, nullptr); }

void CMainFrame::CopySettings() {
  m_nPosition = m_pZelData->GetPosition();
  m_nBrightness = m_pZelData->m_nBrightness;
  m_strWorkFolder = m_pZelData->GetWorkFolder();
  m_strPluginFolder = m_pZelData->GetPluginFolder();
}

int CMainFrame::OnCreate() {
  // The watch begins before the first read, so a save made after this read is seen.
  m_tick.WatchFoldersOf({m_pZelData->GetSetPath(), GetFullPath(m_system, kSettingsFileName),
                         GetFullPath(m_system, GetUserFileName(m_system, ScheduleBaseName(kDaily)))});
  m_pZelData->LoadSettings();  // without a settings file the defaults stay
  CopySettings();
  m_converter.SetTempPath(m_strWorkFolder + kTempWallpaperName);
  // Waking from one wait for the timer costs far less than a WM_TIMER message does.
  m_tickTimer.Reset(::CreateWaitableTimerA(nullptr, FALSE, nullptr));
  ArmTickTimer(0, 0);  // the first tick at once
  return 0;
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

void CMainFrame::SaveLoopPosition() {
  // The atom goes first, so it is there even when the file cannot be written.
  win::AddGlobalAtom(kCurrentPositionAtomName);
  WriteCurrentPosition(m_system, m_loop.loopPosition);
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
    m_converter.SetTempPath(m_strWorkFolder + kTempWallpaperName);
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

bool CMainFrame::ObeyStopRequest() {
  if (!win::AtomExists(kExitAtomName)) return false;
  SaveLoopPosition();
  ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
  return true;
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

void CMainFrame::OnExitCommand() {
  // Nothing else in the system makes "SGI"; a missing file does not keep the request back.
  m_system.RemoveFile("SGI");
  win::AddGlobalAtom(kExitAtomName);
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_TIMER:
      if (wParam == kTickTimerId) OnTick();
      break;
    case kLookForStopMessage:
      // The stop command asks to look now. A tick under way looks at its end anyway; the timer is
      // stopped when the window closes.
      if (!m_bInTick && ObeyStopRequest()) StopTickTimer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kExitCommandId) {
        OnExitCommand();
        return 0;
      }
      break;
    case WM_DISPLAYCHANGE:
      m_bDisplayChanged = true;
      break;
    case WM_ENDSESSION: {
      const LRESULT result = Default(message, wParam, lParam);
      OnEndSession();  // also when the end of the session was cancelled
      return result;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace zel
