// Making a picture the desktop wallpaper: the temporary bitmap is produced from the picture (or
// from the blocks a plug-in decoded, in memory), the desktop's three values are written and the
// system is told to show it.
#include "win/windows_api.h"

#include "changer/wallpaper_installer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "changer/resource.h"
#include "changer/work_files.h"
#include "picture/bitmap_file.h"
#include "picture/display_position.h"
#include "picture/picture_renderer.h"
#include "shared/system.h"
#include "win/named_objects.h"
#include "win/resource_text.h"

namespace zel {

namespace {

void ShowOnDesktop(const std::string& path) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, buffer.data(), SPIF_SENDWININICHANGE);
}

// The primary monitor in pixels (the programs are DPI-aware, so these are the device's own) and
// the desktop's background colour, for Fill and Fit.
ScreenLayout PrimaryScreen() {
  ScreenLayout screen;
  screen.width = static_cast<std::uint32_t>(std::max(0, ::GetSystemMetrics(SM_CXSCREEN)));
  screen.height = static_cast<std::uint32_t>(std::max(0, ::GetSystemMetrics(SM_CYSCREEN)));
  screen.background = static_cast<std::uint32_t>(::GetSysColor(COLOR_DESKTOP));
  return screen;
}

}  // namespace

CWallpaperInstaller::CWallpaperInstaller(ISystem& system, DecoderWait wait)
    : m_system(system),
      m_decoder(system, CIsolatedPluginDecoder::DecoderProgramPath(), std::move(wait)),
      m_converter(system, m_decoder) {
  m_converter.SetTempPath(kTempWallpaperName);
}

void CWallpaperInstaller::SetFolders(const std::string& workFolder, const std::string& pluginFolder) {
  m_strWorkFolder = workFolder;
  m_strPluginFolder = pluginFolder;
  m_converter.SetTempPath(m_strWorkFolder + kTempWallpaperName);
}

void CWallpaperInstaller::SetDesktopValues(const std::string* tile, const std::string* style,
                                           const std::string& wallpaper) {
  // A key or value that cannot be written goes unnoticed; the system call is made all the same.
  const std::string key = win::LoadResourceText(IDS_DESKTOP_KEY);
  if (tile != nullptr) win::SetUserRegistryString(key.c_str(), win::LoadResourceText(IDS_TILE_WALLPAPER).c_str(), *tile);
  if (style != nullptr) win::SetUserRegistryString(key.c_str(), win::LoadResourceText(IDS_WALLPAPER_STYLE).c_str(), *style);
  win::SetUserRegistryString(key.c_str(), win::LoadResourceText(IDS_WALLPAPER).c_str(), wallpaper);
}

Installation CWallpaperInstaller::Install(const std::string& picture, std::int32_t position, std::int32_t brightness,
                                          const std::string& baseWallpaper) {
  const std::optional<std::string> resolved = m_converter.ResolvePicture(picture, baseWallpaper);
  if (!resolved) {
    Clear();
    return Installation::kFailed;
  }
  const std::string& found = *resolved;

  if (!CWallpaperConverter::IsBitmapFile(found)) return InstallDecoded(found, position, brightness);

  const DisplayRow row = DisplayRowFor(position);
  const bool converted =
      row.placement == Placement::kByDesktop
          ? m_converter.ConvertBitmap(found, row.doubling, row.mirrorFirst, brightness)
          : m_converter.RenderBitmap(found, row.doubling, row.mirrorFirst, brightness, row.placement, PrimaryScreen());
  if (!converted) return Installation::kFailed;
  ShowConverted(row);
  return Installation::kInstalled;
}

Installation CWallpaperInstaller::InstallDecoded(const std::string& picture, std::int32_t position,
                                                 std::int32_t brightness) {
  // The decoded blocks go straight to the converter, while the decoder still holds them.
  const DisplayRow row = DisplayRowFor(position);
  const PluginDecode decoded = m_converter.DecodeWithPlugin(picture, m_strPluginFolder, [&](SourceBitmap& source) {
    return row.placement == Placement::kByDesktop
               ? m_converter.ConvertSource(source, row.doubling, row.mirrorFirst, brightness)
               : m_converter.RenderSource(source, row.doubling, row.mirrorFirst, brightness, row.placement, PrimaryScreen());
  });
  if (decoded == PluginDecode::kNotConverted) return Installation::kFailed;
  if (decoded != PluginDecode::kWritten) {
    // A decode given up for a stop or the end of the session leaves the desktop as the reset of
    // the session end (or the last installation) left it.
    if (decoded == PluginDecode::kNotDecoded && m_decoder.LastOutcome() == IsolatedDecode::kAbandoned) {
      return Installation::kAbandoned;
    }
    Clear();
    return Installation::kFailed;
  }
  ShowConverted(row);
  return Installation::kInstalled;
}

void CWallpaperInstaller::ShowConverted(const DisplayRow& row) {
  const std::string style = std::to_string(row.style);
  const std::string tile = std::to_string(row.tile);
  const std::string path = m_converter.GetTempPath();
  SetDesktopValues(&tile, &style, path);
  ShowOnDesktop(path);
}

void CWallpaperInstaller::Clear() {
  SetDesktopValues(nullptr, nullptr, std::string());
  ShowOnDesktop(std::string());
}

}  // namespace zel
