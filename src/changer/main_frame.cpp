#include "changer/main_frame.h"

#include "changer/display_position.h"
#include "shared/system.h"
#include "win/named_objects.h"

namespace zel {

CMainFrame::CMainFrame(ISystem& system, bool anotherChanger)
    : m_system(system),
      m_bAnotherChanger(anotherChanger),
      m_pZelData(std::make_unique<CZelData>(system)),
      m_converter(system),
      m_selector(system) {  // seeds the random loop order once, with the start time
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
  m_pZelData->LoadSettings();  // without a settings file the defaults stay
  CopySettings();
  m_converter.SetTempPath(m_strWorkFolder + kTempWallpaperName);
  ::SetTimer(Handle(), kTickTimerId, 0, nullptr);
  return 0;
}

void CMainFrame::SaveLoopPosition() {
  // The atom goes first, so it is there even when the file cannot be written.
  win::AddGlobalAtom(kCurrentPositionAtomName);
  WriteCurrentPosition(m_system, m_loop.loopPosition);
}

void CMainFrame::CheckAndChange() {
  // While the settings editor runs, its files may be half edited: leave everything alone.
  if (win::MutexExists(kEditorMutexName)) return;

  bool reloaded = false;
  if (m_pZelData->IsChanged() == 1) {
    m_pZelData->LoadSettings();
    CopySettings();
    m_converter.SetTempPath(m_strWorkFolder + kTempWallpaperName);
    reloaded = true;
  }

  const WantedWallpaper wanted =
      m_selector.SelectWallpaper(*m_pZelData, m_strCurrentWallpaper, m_nPosition, m_nBrightness, m_loop);
  const bool rescale = m_bDisplayChanged && DisplayRowFor(wanted.position).placement != Placement::kByDesktop;
  m_bDisplayChanged = false;
  if (wanted.path == m_strCurrentWallpaper && !reloaded && !rescale) return;

  if (++m_nChangeCount > kChangesPerProcess) {
    // Hand over to a fresh process, which installs the wanted picture at its first tick.
    SaveLoopPosition();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    win::StartProcess(kRestarterName);
    return;
  }
  ChangeWallpaper(wanted.path, wanted.position, wanted.brightness);
  m_strCurrentWallpaper = wanted.path;
}

void CMainFrame::OnTimer() {
  ::KillTimer(Handle(), kTickTimerId);
  CheckAndChange();
  if (win::AtomExists(kExitAtomName)) {
    SaveLoopPosition();
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  if (m_bAnotherChanger) {
    ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  ::SetTimer(Handle(), kTickTimerId, static_cast<UINT>(m_pZelData->m_nInterval), nullptr);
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
      OnTimer();
      break;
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
