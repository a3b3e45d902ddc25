// The changer's hidden main window: its creation, its messages and the stop requests.
#include "changer/main_frame.h"

#include <string>
#include <vector>

#include "changer/changer_system.h"
#include "changer/resource.h"
#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/system.h"
#include "win/named_objects.h"

namespace zel {

namespace {

// Whether a full path lies on a network drive ("\\server\share\..." or a mapped letter).
bool OnNetworkDrive(const std::string& path) {
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
  if (path.size() < 2 || path[1] != ':') return false;
  const char root[] = {path[0], ':', '\\', '\0'};
  return ::GetDriveTypeA(root) == DRIVE_REMOTE;
}

}  // namespace

CMainFrame::CMainFrame(CChangerSystem& system, bool anotherChanger)
    : m_system(system),
      m_clock(system),
      m_bAnotherChanger(anotherChanger),
      m_pZelData(std::make_unique<CZelData>(system)),
      m_installer(system, DecoderWait{true, [] { return win::AtomExists(kExitAtomName); }}),
      m_declared(system,
                 [this](const std::string& folder, std::vector<PluginPatterns>* plugins) {
                   return m_installer.AskDeclaredPatterns(folder, plugins);
                 }),
      m_folders(system,
                [this] {
                  // BMP, and whatever the plug-ins declare (nothing without the decoder program).
                  CPicturePatterns patterns;
                  std::vector<PluginPatterns> plugins;
                  if (m_declared.Declared(m_installer.PluginFolder(), &plugins)) {
                    for (const std::string& pattern : MergedPatterns(plugins)) patterns.AddDeclared(pattern);
                  }
                  return patterns;
                }),
      m_selector(system),
      m_tick(system) {  // seeds the random loop order once, with the start time
  m_currentWallpapers.clear();
  m_loop.lastLoopChange = -1;
  m_selector.SetFolderPictures(&m_folders);

  // Take over the loop position a previous changer left for this one.
  if (win::AtomExists(kCurrentPositionAtomName)) {
    m_loop.loopPosition = ReadCurrentPosition(m_system).value_or(-1);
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

bool CMainFrame::OnCreate() {
  // The watch begins before the first read, so a save made after this read is seen.
  const std::vector<std::string> files = {m_pZelData->GetSetPath(), GetFullPath(m_system, kSettingsFileName),
                                          GetFullPath(m_system, GetUserFileName(m_system, ScheduleBaseName(kDaily)))};
  m_tick.WatchFoldersOf(files);
  for (const std::string& file : files) m_bNetworkFolder = m_bNetworkFolder || OnNetworkDrive(file);
  m_nLastLook = ::GetTickCount();
  // A second copy runs one tick and has no use for it. Where the thread cannot start, the message
  // loop wakes itself for the safety wake.
  if (!m_bAnotherChanger) {
    m_safety.Start(Handle(), kSafetyWakeMessage, kSafetyWakeMs, m_bNetworkFolder || m_clock.Shifted());
  }
  m_pZelData->LoadSettings();  // without a settings file the defaults stay
  CopySettings();
  m_timerDevice.Open(Handle());
  RecheckNow();  // the first tick at once
  return true;
}

void CMainFrame::SaveLoopPosition() {
  // The atom goes first, so it is there even when the file cannot be written.
  win::AddGlobalAtom(kCurrentPositionAtomName);
  WriteCurrentPosition(m_system, m_loop.loopPosition);
}

bool CMainFrame::ObeyStopRequest() {
  m_nLastLook = ::GetTickCount();
  if (!win::AtomExists(kExitAtomName)) return false;
  m_bQuitting = true;
  SaveLoopPosition();
  ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
  return true;
}

void CMainFrame::OnExitCommand() {
  // Nothing else in the system makes "SGI"; a missing file does not keep the request back.
  m_system.RemoveFile("SGI");
  win::AddGlobalAtom(kExitAtomName);
  // Obeyed at once (a tick under way looks at its end), not at the next wake-up.
  if (!m_bInTick && ObeyStopRequest()) m_timer.Stop();
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_TIMER:
      if (wParam == kTickTimerId) OnTickTimer();
      break;
    case kLookForStopMessage:
      // The stop command asks to look now. A tick under way looks at its end anyway; the timer is
      // stopped when the window closes.
      if (!m_bInTick && ObeyStopRequest()) m_timer.Stop();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == ID_APP_EXIT) {
        OnExitCommand();
        return 0;
      }
      break;
    case WM_DISPLAYCHANGE:
      m_bDisplayChanged = true;
      RecheckNow();
      break;
    case kSafetyWakeMessage:
      OnSafetyWake();
      return 0;
    case WM_TIMECHANGE:
      // The clock or the time zone was set: the picture is worked out anew at once from the local
      // fields as they are now (a new zone may leave the minute of UTC as it was), and so is
      // when the next change comes.
      m_clock.ReadClockShift();
      m_tick.RequestReselect();
      RecheckNow();
      return 0;
    case WM_POWERBROADCAST:
      // Back from sleep or hibernation: the timer may have slept through its moment, and the
      // laptop may have been taken to another zone meanwhile.
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
        m_clock.ReadClockShift();
        m_tick.RequestReselect();
        RecheckNow();
      } else if (wParam == PBT_APMPOWERSTATUSCHANGE) {
        OnPowerStatusChange();
      }
      return TRUE;
    case WM_ENDSESSION: {
      const LRESULT result = Default(message, wParam, lParam);
      // A decode under way (this message can come while a tick waits for one) is given up, so
      // that the reset below is not left waiting behind it.
      m_installer.AbandonDecode();
      OnEndSession(wParam != FALSE);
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
