// The changer's hidden main window. It owns everything the changer keeps for the life of the
// process: the settings record and the copies the tick reads, the change counter, the current
// wallpaper and the loop state. Its tick timer (a waitable timer the message loop waits for, or
// window timer 1 where none can be had) drives the tick; it runs with the check interval brought
// into 200..9999 ms and is armed again only when that changes.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <memory>
#include <string>

#include "schedule/loop_position.h"
#include "schedule/selection.h"
#include "changer/tick_gate.h"
#include "changer/wallpaper_installer.h"
#include "shared/settings.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"
#include "win/window.h"

namespace zel {

class ISystem;

inline constexpr const auto& kMainFrameClassName = kChangerWindowClassName;
constexpr unsigned kTickTimerId = 1;
// A process makes at most this many changes, then hands over to a fresh changer.
constexpr int kChangesPerProcess = 60;
constexpr const char kRestarterName[] = "ZEL_REB.exe";

class CMainFrame : public win::CWindow {
 public:
  // anotherChanger: the mutex "Zelmora" already existed at start, so this process runs one tick
  // and closes itself.
  CMainFrame(ISystem& system, bool anotherChanger);
  ~CMainFrame() override;

  // Creates the window hidden; it is never shown.
  bool CreateHidden();

  // Adds "ZEL_CURPOS" and writes the hand-over value into the current-position file.
  void SaveLoopPosition();

  // The tick body.
  void CheckAndChange();

  // The waitable timer that falls due at every tick (null when ticks come as WM_TIMER); the
  // message loop waits for it and calls OnTick.
  HANDLE TickTimer() const { return m_tickTimer.Get(); }
  // One tick: the body, then the stop request, then the timer armed for the next one.
  void OnTick();

  // Installs picture (falling back to the base wallpaper when it cannot be installed).
  void ChangeWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Loads the settings and starts the tick; false fails the window's creation.
  bool OnCreate();
  // Arms the tick timer to fall due after dueMs and then every periodMs.
  void ArmTickTimer(std::int32_t dueMs, std::int32_t periodMs);
  void StopTickTimer();
  void OnExitCommand();
  // Quits when a stop request is there: saves the loop position and closes the window.
  bool ObeyStopRequest();
  void OnEndSession();
  // Copies the settings the tick reads and hands the folders to the installer.
  void CopySettings();

  ISystem& m_system;
  const bool m_bAnotherChanger;
  bool m_bInTick = false;
  win::UniqueKernelHandle m_tickTimer;
  std::int32_t m_nArmedInterval = 0;  // the interval the tick timer runs with; 0: the first tick's
  std::int32_t m_nChangeCount = 0;
  std::unique_ptr<CZelData> m_pZelData;
  std::string m_strCurrentWallpaper;
  std::int32_t m_nPosition = 2;
  std::int32_t m_nBrightness = 100;
  LoopState m_loop;
  // Set by WM_DISPLAYCHANGE: the next tick renders and installs the wanted picture again at the
  // new screen size when its placement is Fill or Fit.
  bool m_bDisplayChanged = false;
  // Installs the pictures (decoding, converting, the desktop values).
  CWallpaperInstaller m_installer;
  CWallpaperSelector m_selector;
  // When the tick reads the files and works out the picture; also holds "reinstall at the next
  // tick" (RequestReinstall).
  CTickGate m_tick;
};

}  // namespace zel
