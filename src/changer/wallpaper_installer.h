// Making a picture the desktop wallpaper: the picture is found on disk, a picture that is no
// bitmap is decoded by the plug-ins (in the decoder process, whose blocks are copied into this
// one), the temporary bitmap is produced from the bitmap file or straight from the decoded blocks
// in memory (converted, or rendered for Fill and Fit: at the primary monitor's size with one
// monitor, as one canvas of every monitor with several), the
// desktop's three values are written under HKEY_CURRENT_USER "Control Panel\desktop" and the
// system is told to show it. The changer's main window owns one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/canvas_installation.h"
#include "picture/display_position.h"
#include "picture/isolated_plugin_decoder.h"
#include "picture/wallpaper_converter.h"
#include "shared/monitor_rect.h"

namespace zel {

class ISystem;

// How installing one picture ended.
enum class Installation {
  kInstalled,
  kFailed,     // the picture cannot be shown (the caller falls back to the base wallpaper)
  kAbandoned,  // its decode was given up for a stop or the end of the session: nothing changed
};

class CWallpaperInstaller {
 public:
  // Files are reached through system; wait is how the decoder process is waited for.
  CWallpaperInstaller(ISystem& system, DecoderWait wait);
  CWallpaperInstaller(const CWallpaperInstaller&) = delete;
  CWallpaperInstaller& operator=(const CWallpaperInstaller&) = delete;

  // The work folder (where the temporary bitmap is written) and the plug-in folder, each ending
  // with "\".
  void SetFolders(const std::string& workFolder, const std::string& pluginFolder);

  // Installs picture as the desktop wallpaper; a picture that is not on disk is replaced by
  // baseWallpaper, and with neither the wallpaper is cleared.
  Installation Install(const std::string& picture, std::int32_t position, std::int32_t brightness,
                       const std::string& baseWallpaper);
  // Installs a picture of its own on each monitor (the loop's "a different picture on each
  // monitor"): pictures[k] goes to the k-th of monitors in the loop's order (LoopOrder), each
  // placed into its monitor's rectangle of one canvas by the display position (DrawCanvasMonitor),
  // every picture decoded once however many monitors show it, all in one decoder process,
  // and the canvas is installed as a canvas of several monitors is (span, or the rolled tile on
  // Windows 7). A picture that is not on disk or cannot be shown gives way to baseWallpaper on
  // its monitor, and where that fails too the monitor shows the desktop colour. kFailed when no
  // monitor got a picture or the canvas cannot be made or written; kAbandoned when a decode was
  // given up for a stop or the end of the session (nothing changed).
  Installation InstallPerMonitor(const std::vector<std::string>& pictures, const std::vector<MonitorRect>& monitors,
                                 std::int32_t position, std::int32_t brightness, const std::string& baseWallpaper);
  // Removes the wallpaper: "WallPaper" becomes empty.
  void Clear();

  // The file patterns the plug-ins of the plug-in folder declare, asked in a decoder process
  // (CIsolatedPluginDecoder::AskDeclaredPatterns); false without the decoder program or an answer.
  bool AskDeclaredPatterns(const std::string& pluginFolder, std::vector<PluginPatterns>* plugins) {
    return m_decoder.AskDeclaredPatterns(pluginFolder, plugins);
  }
  const std::string& PluginFolder() const { return m_strPluginFolder; }

  // Gives up a decode under way (see CIsolatedPluginDecoder::AbandonRunning).
  void AbandonDecode() { m_decoder.AbandonRunning(); }

  // One change of the wallpaper, however many installations it takes (a picture, then the base
  // wallpaper in its place): its pictures are decoded in one decoder process, which ends with the
  // returned scope.
  CDecoderBatch OneDecoderProcess() { return CDecoderBatch(m_decoder); }

  // How many decoder processes have been started so far, for the tests.
  unsigned DecoderProcessesStarted() const { return m_decoder.ProcessesStarted(); }

 private:
  // Lets the plug-ins decode picture and makes the temporary bitmap from the decoded blocks.
  Installation InstallDecoded(const std::string& picture, std::int32_t position, std::int32_t brightness);
  // Draws picture (a full path found on disk) into the canvas's monitors order[k] for each k of
  // places, decoding it once for all of them and drawing it once for each size of monitor (a
  // monitor of a size drawn before gets a copy of those pixels); (*drawn)[k] says whether that
  // monitor got it.
  // kAbandoned when its decode was given up.
  Installation DrawOnMonitors(CDesktopCanvas& canvas, const std::vector<std::size_t>& order,
                              const std::vector<std::size_t>& places, const std::string& picture,
                              const DisplayRow& row, std::int32_t brightness, std::vector<bool>* drawn);
  // Writes the desktop values for the temporary bitmap ("WallPaperStyle" style, "TileWallPaper"
  // tile) and tells the system.
  void ShowConverted(int style, int tile);
  // ShowConverted for a Fill or Fit of row: the row's values for one monitor, the canvas's values
  // when a canvas of several monitors was rendered.
  void ShowRendered(const DisplayRow& row, bool canvas, const CanvasDesktopValues& values);
  // Writes the desktop values; a null tile or style leaves that value as it is.
  void SetDesktopValues(const std::string* tile, const std::string* style, const std::string& wallpaper);

  ISystem& m_system;
  // Plug-ins run in a decoder process; while it works the window answers its messages, and a stop
  // request or the end of the session ends it.
  CIsolatedPluginDecoder m_decoder;
  CWallpaperConverter m_converter;
  std::string m_strWorkFolder = ".\\";
  std::string m_strPluginFolder = ".\\";
};

}  // namespace zel
