// The changer's hidden main window. It owns everything the changer keeps for the life of the
// process: the settings record and the copies the tick reads, the change counter, the current
// wallpaper and the loop state. Its timer 1 drives the tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "changer/converter.h"
#include "changer/loop_position.h"
#include "changer/selection.h"
#include "shared/settings.h"
#include "win/named_objects.h"
#include "win/window.h"

namespace zel {

class ISystem;

constexpr const char kMainFrameClassName[] = "ZelmoraChangerFrame";
constexpr unsigned kExitCommandId = 57665;
constexpr unsigned kTickTimerId = 1;
// A process makes at most this many changes, then hands over to a fresh changer.
constexpr int kChangesPerProcess = 60;
constexpr const char kRestarterName[] = "ZEL_REB.exe";
constexpr const char kPluginOutputName[] = "aaa.bmp";

class CMainFrame : public win::Window {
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

  // Installs picture (falling back to the base wallpaper when it cannot be installed).
  void ChangeWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness);
  // Installs picture as the desktop wallpaper; 1 when installed, 0 otherwise.
  int InstallWallpaper(const std::string& picture, std::int32_t position, std::int32_t brightness);
  // Removes the wallpaper: "WallPaper" becomes empty.
  void ClearWallpaper();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int OnCreate();
  void OnTimer();
  void OnExitCommand();
  void OnEndSession();
  void CopySettings();
  // allowDecode is false for the plug-in output bitmap, which is never decoded again.
  int Install(std::string picture, std::int32_t position, std::int32_t brightness, bool allowDecode);
  void SetDesktopValues(const std::string* tile, const std::string* style, const std::string& wallpaper);

  ISystem& m_system;
  const bool m_bAnotherChanger;
  std::int32_t m_nChangeCount = 0;
  std::unique_ptr<CZelData> m_pZelData;
  std::string m_strCurrentWallpaper;
  std::int32_t m_nPosition = 2;
  std::int32_t m_nBrightness = 100;
  std::string m_strWorkFolder;
  std::string m_strPluginFolder;
  LoopState m_loop;
  // Set by WM_DISPLAYCHANGE: the next tick renders and installs the wanted picture again at the
  // new screen size when its placement is Fill or Fit.
  bool m_bDisplayChanged = false;
  CWallpaperConverter m_converter;
  CWallpaperSelector m_selector;
};

}  // namespace zel
