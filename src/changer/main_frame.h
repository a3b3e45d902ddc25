// The changer's hidden main window. It owns everything the changer keeps for the life of the
// process: the settings record and the copies the tick reads, the change counter, the current
// wallpaper and the loop state. Its tick timer (CTickTimer on a CTickTimerDevice: a waitable timer
// the message loop waits for, or window timer 1 where none can be had) drives the tick; the frame
// asks it whether it has to be armed anew and leaves its state to it. The timer is armed once for the next
// moment the clock can change the wanted picture (CNextChangeTime); it runs periodically with the
// check interval, brought into 200..9999 ms, only while that moment cannot be known beforehand,
// the settings editor runs or a folder cannot be watched. Between ticks the message loop wakes
// for a file change, a message, or the safety wake (kSafetyWakeMs) that looks for a stop request
// left only as the atom and works the next moment out again.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schedule/loop_position.h"
#include "schedule/selection.h"
#include "changer/change_pause.h"
#include "changer/folder_listings.h"
#include "picture/declared_patterns.h"
#include "changer/safety_watch.h"
#include "changer/tick_gate.h"
#include "changer/tick_timer.h"
#include "changer/wallpaper_installer.h"
#include "shared/pause_options.h"
#include "shared/settings.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"
#include "win/window.h"

namespace zel {

class CChangerSystem;
class ISystem;

inline constexpr const auto& kMainFrameClassName = kChangerWindowClassName;
constexpr unsigned kTickTimerId = 1;
// A process makes at most this many changes, then hands over to a fresh changer.
constexpr int kChangesPerProcess = 60;
constexpr const char kRestarterName[] = "ZEL_REB.exe";
// The longest the changer sleeps without looking for a stop request left only as the atom (a
// stop command that ended before it could post its message), a shift of the clock's offset (a
// new time zone, daylight saving) and, on a network folder, a lost change notification. Under
// 10 s, so that such a stop is obeyed within 10 s.
constexpr std::uint32_t kSafetyWakeMs = 9000;
// What the safety wake's thread (CSafetyWatch) posts to the frame window.
constexpr UINT kSafetyWakeMessage = WM_APP + 2;

// The system's side of the tick timer (tick_timer_win.cpp): a waitable timer, or, where none can
// be had, the window's timer kTickTimerId, which falls due again and again at the delay it was
// set with until it is killed.
class CTickTimerDevice : public ITickTimerDevice {
 public:
  // Creates the waitable timer; window's timer stands in where that fails.
  void Open(HWND window);
  // The waitable timer, or null when ticks come as WM_TIMER.
  HANDLE Waitable() const { return m_timer.Get(); }
  void Set(std::int32_t dueMs, std::int32_t periodMs) override;
  void Cancel() override;
  bool RepeatsItsDelay() const override { return !m_timer; }

 private:
  HWND m_window = nullptr;
  win::UniqueKernelHandle m_timer;
};

class CMainFrame : public win::CWindow {
 public:
  // anotherChanger: the mutex "Zelmora" already existed at start, so this process runs one tick
  // and closes itself.
  CMainFrame(CChangerSystem& system, bool anotherChanger);
  ~CMainFrame() override;

  // Creates the window hidden; it is never shown.
  bool CreateHidden();

  // Adds "ZEL_CURPOS" and writes the hand-over value into the current-position file.
  void SaveLoopPosition();

  // The tick body.
  void CheckAndChange();

  // The waitable timer that falls due at every tick (null when ticks come as WM_TIMER); the
  // message loop waits for it and calls OnTickTimer.
  HANDLE TickTimer() const { return m_timerDevice.Waitable(); }
  // The tick timer fell due: it is told so (a one-shot is spent), then a tick.
  void OnTickTimer();
  // One tick: the body, then the stop request, then the timer armed for the next one.
  void OnTick();

  // A watched folder signalled a change: a tick at once, or, when the last tick was less than
  // kMinTimerInterval ago, that long after it (a folder written to all the time wakes the changer
  // no more often than the shortest check interval would).
  void OnFolderChanged();

  // How long the message loop may wait for the timer, a change or a message before it calls
  // OnSafetyWake, in milliseconds: INFINITE while the safety wake's thread runs (it posts
  // kSafetyWakeMessage instead).
  std::uint32_t SafetyWaitMs() const;
  // The safety wake: a stop request left as the atom alone is obeyed; on a network folder the
  // files are read again; and the moment of the next change is worked out again from the clock
  // (the timer is armed anew only when it moved).
  void OnSafetyWake();

  // Installs picture (falling back to the base wallpaper when it cannot be installed); how the
  // last installation it tried ended (kAbandoned: a decode was given up, nothing changed).
  Installation ChangeWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness);
  // Installs a picture of its own on each of monitors (pictures in the loop's order), falling
  // back to the base wallpaper on every monitor when none of them can be installed; the outcome
  // as ChangeWallpaper's.
  Installation ChangeWallpapers(const std::vector<std::string>& pictures, const std::vector<MonitorRect>& monitors,
                                std::int32_t position, std::int32_t brightness);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Loads the settings and starts the tick; false fails the window's creation.
  bool OnCreate();
  // The changer's clock and the tick count, read together for the tick timer.
  TickClock Clock() const;
  // After a tick or a safety wake: the timer for the next tick, by the rules above.
  void ArmNextTick();
  // A tick as soon as the message loop waits again (a message that asks for a re-check comes
  // while a tick may be under way, or from a broadcast that should not wait for a change).
  void RecheckNow();
  void OnExitCommand();
  // Quits when a stop request is there: saves the loop position and closes the window.
  bool ObeyStopRequest();
  // WM_ENDSESSION: the desktop as the settings ask for the end of the session; when the end was
  // cancelled (ending false), the wanted picture again at once.
  void OnEndSession(bool ending);
  // Copies the settings the tick reads and hands the folders to the installer.
  void CopySettings();
  // A look at the pause options for a tick with a change due (paused_change.cpp): true when the
  // change is held (the battery, a full-screen program), leaving it due and untaken.
  bool HoldsChange();
  // The mains came back or went (PBT_APMPOWERSTATUSCHANGE): a held change is looked at at once.
  void OnPowerStatusChange();

  ISystem& m_system;
  CChangerSystem& m_clock;
  const bool m_bAnotherChanger;
  bool m_bInTick = false;
  bool m_bQuitting = false;  // a stop or the hand-over closes the window: no timer is armed again
  bool m_bRecheckAfterTick = false;  // a re-check was asked for during a tick
  // The system's timer and what it is armed for; m_timer refers to the device, declared first so
  // that it outlives it.
  CTickTimerDevice m_timerDevice;
  CTickTimer m_timer{m_timerDevice};
  // The last time (GetTickCount) the changer looked for a stop request: the safety wake counts
  // from it.
  std::uint32_t m_nLastLook = 0;
  // The session ends (WM_ENDSESSION with "ending"): no change is made any more.
  bool m_bSessionEnding = false;
  // The settings editor's mutex was there at the last tick that looked.
  bool m_bEditorRunning = false;
  // A folder of the files the tick reads lies on a network drive, whose notifications can be lost.
  bool m_bNetworkFolder = false;
  // The safety wake's thread.
  CSafetyWatch m_safety;
  std::int32_t m_nChangeCount = 0;
  std::unique_ptr<CZelData> m_pZelData;
  // What the monitors show: one picture for every monitor, or, where the loop shows a picture of
  // its own on each, one per monitor in the loop's order (empty before the first installation).
  std::vector<std::string> m_currentWallpapers;
  std::int32_t m_nPosition = 2;
  std::int32_t m_nBrightness = 100;
  LoopState m_loop;
  // Set by WM_DISPLAYCHANGE: the next tick renders and installs the wanted picture again at the
  // new screen size when its placement is Fill or Fit, or the loop shows a picture on each
  // monitor.
  bool m_bDisplayChanged = false;
  // Installs the pictures (decoding, converting, the desktop values).
  CWallpaperInstaller m_installer;
  // The plug-ins' declared patterns, asked in a decoder process and kept until the plug-in folder
  // changes, and the folder entries' listings that take them.
  CDeclaredPatterns m_declared;
  CFolderListings m_folders;
  CWallpaperSelector m_selector;
  // When the tick reads the files and works out the picture; also holds "reinstall at the next
  // tick" (RequestReinstall).
  CTickGate m_tick;
  // Whether a due change is held for the battery or a full-screen program, and the options it
  // goes by: the record's, or those of a save made while a change is held (the record is loaded
  // again only when the change is made).
  CChangePause m_pause;
  PauseOptions m_pauseOptions;
};

}  // namespace zel
