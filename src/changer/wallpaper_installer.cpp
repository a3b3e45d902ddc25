// Making a picture the desktop wallpaper: the temporary bitmap is produced from the picture (or
// from the blocks a plug-in decoded, in memory), the desktop's three values are written and the
// system is told to show it.
#include "win/windows_api.h"

#include "changer/wallpaper_installer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "changer/resource.h"
#include "changer/work_files.h"
#include "picture/bitmap_file.h"
#include "picture/canvas_installation.h"
#include "picture/desktop_canvas.h"
#include "picture/display_position.h"
#include "picture/picture_renderer.h"
#include "schedule/monitor_loop.h"
#include "shared/system.h"
#include "win/display_monitors.h"
#include "win/named_objects.h"
#include "win/real_windows_version.h"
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

// The desktop as Fill and Fit are rendered for at this installation: the monitors are asked
// afresh each time, so a monitor added or removed, a new arrangement or a new resolution gives
// a new canvas. With two or more monitors the canvas is installed as the real Windows version
// shows one (span, or the rolled tile on Windows 7).
struct RenderTarget {
  ScreenLayout primary;
  bool canvas = false;
  CanvasScreens desktop;
  CanvasDesktopValues values{};
};

RenderTarget DesktopForRendering() {
  RenderTarget target;
  target.primary = PrimaryScreen();
  std::vector<MonitorRect> monitors = win::EnumerateMonitors();
  if (monitors.size() < 2) return target;
  target.canvas = true;
  target.values = DesktopValuesFor(CanvasInstallFor(win::RealWindowsVersion()));
  target.desktop.monitors = std::move(monitors);
  target.desktop.background = target.primary.background;
  target.desktop.rolled = target.values.rolled;
  return target;
}

// Copies what monitor from shows onto monitor to of the same size, where their rectangles do
// not overlap: the picture drawn for one is the picture drawn for the other (Fill and Fit
// dimmed later for the whole canvas, the others dimmed before they were placed). False where it
// cannot be copied.
bool CopyMonitor(CDesktopCanvas& canvas, std::size_t from, std::size_t to) {
  const CanvasRect& a = canvas.MonitorOnCanvas(from);
  const CanvasRect& b = canvas.MonitorOnCanvas(to);
  if (a.width != b.width || a.height != b.height) return false;
  const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                     b.top + b.height <= a.top;
  if (!apart) return false;
  const TargetRows source = canvas.MonitorRows(from);
  const TargetRows target = canvas.MonitorRows(to);
  if (source.data == nullptr || target.data == nullptr) return false;
  for (std::size_t y = 0; y < a.height; ++y) {
    std::memcpy(target.data + target.offset + y * target.stride, source.data + source.offset + y * source.stride,
                3 * std::size_t{a.width});
  }
  return true;
}

}  // namespace

CWallpaperInstaller::CWallpaperInstaller(ISystem& system, DecoderWait wait)
    : m_system(system),
      m_decoder(system, CIsolatedPluginDecoder::DecoderProgramPath(), std::move(wait)),
      m_converter(system, m_decoder) {
  m_converter.SetTempPath(kTempWallpaperName);
  // The resident changer renders on its own thread: a change waits on its decode, and every
  // further thread costs more processor time (its start, and under Wine a share of the work that
  // grows with the threads: 50 ms on one, about 100 ms on eight for a photo filled to 1024 x 768)
  // than its few milliseconds are worth to a change in the background.
  m_converter.SetRenderThreads(1);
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
  if (row.placement == Placement::kByDesktop) {
    if (!m_converter.ConvertBitmap(found, row.doubling, row.mirrorFirst, brightness)) return Installation::kFailed;
    ShowConverted(row.style, row.tile);
    return Installation::kInstalled;
  }
  const RenderTarget target = DesktopForRendering();
  const bool rendered =
      target.canvas
          ? m_converter.RenderCanvasBitmap(found, row.doubling, row.mirrorFirst, brightness, row.placement, target.desktop)
          : m_converter.RenderBitmap(found, row.doubling, row.mirrorFirst, brightness, row.placement, target.primary);
  if (!rendered) return Installation::kFailed;
  ShowRendered(row, target.canvas, target.values);
  return Installation::kInstalled;
}

Installation CWallpaperInstaller::InstallDecoded(const std::string& picture, std::int32_t position,
                                                 std::int32_t brightness) {
  const CDecoderBatch change(m_decoder);
  // The decoded blocks go straight to the converter, while the decoder still holds them.
  const DisplayRow row = DisplayRowFor(position);
  RenderTarget target;
  if (row.placement != Placement::kByDesktop) target = DesktopForRendering();
  const PluginDecode decoded = m_converter.DecodeWithPlugin(picture, m_strPluginFolder, [&](SourceBitmap& source) {
    if (row.placement == Placement::kByDesktop) {
      return m_converter.ConvertSource(source, row.doubling, row.mirrorFirst, brightness);
    }
    return target.canvas
               ? m_converter.RenderCanvasSource(source, row.doubling, row.mirrorFirst, brightness, row.placement, target.desktop)
               : m_converter.RenderSource(source, row.doubling, row.mirrorFirst, brightness, row.placement, target.primary);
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
  if (row.placement == Placement::kByDesktop) {
    ShowConverted(row.style, row.tile);
  } else {
    ShowRendered(row, target.canvas, target.values);
  }
  return Installation::kInstalled;
}

Installation CWallpaperInstaller::InstallPerMonitor(const std::vector<std::string>& pictures,
                                                   const std::vector<MonitorRect>& monitors, std::int32_t position,
                                                   std::int32_t brightness, const std::string& baseWallpaper) {
  const DisplayRow row = DisplayRowFor(position);
  const CanvasDesktopValues values = DesktopValuesFor(CanvasInstallFor(win::RealWindowsVersion()));
  const CanvasScreens desktop{monitors, PrimaryScreen().background, values.rolled};
  CDesktopCanvas canvas;
  if (pictures.empty() || !m_converter.BeginCanvas(canvas, desktop)) return Installation::kFailed;
  // Every picture of the change is decoded in one decoder process, each once however many
  // monitors show it.
  const CDecoderBatch change(m_decoder);
  const std::vector<std::size_t> order = LoopOrder(monitors);
  const std::optional<std::string> base = m_converter.ResolvePicture(baseWallpaper, std::string());
  // A loop shorter than the monitors repeats its pictures; a list of pictures shorter than the
  // monitors leaves the rest to the base wallpaper.
  std::vector<std::optional<std::string>> found(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    found[k] = m_converter.ResolvePicture(k < pictures.size() ? pictures[k] : baseWallpaper, baseWallpaper);
  }
  std::vector<bool> tried(order.size(), false);
  std::vector<bool> drawn(order.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (!found[k] || tried[k]) continue;
    std::vector<std::size_t> same;  // the places in the loop's order that show this picture
    for (std::size_t j = k; j < order.size(); ++j) {
      if (found[j] && *found[j] == *found[k]) same.push_back(j);
    }
    for (const std::size_t j : same) tried[j] = true;
    if (DrawOnMonitors(canvas, order, same, *found[k], row, brightness, &drawn) == Installation::kAbandoned) {
      return Installation::kAbandoned;
    }
  }
  // The monitors whose picture is missing or cannot be shown get the base wallpaper, decoded once
  // for all of them; where that fails too they show the desktop colour.
  std::vector<std::size_t> fallback;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (!drawn[k] && base && (!found[k] || *found[k] != *base)) fallback.push_back(k);
  }
  if (!fallback.empty() &&
      DrawOnMonitors(canvas, order, fallback, *base, row, brightness, &drawn) == Installation::kAbandoned) {
    return Installation::kAbandoned;
  }
  if (std::find(drawn.begin(), drawn.end(), true) == drawn.end() ||
      !m_converter.FinishCanvas(canvas, row, brightness, desktop)) {
    return Installation::kFailed;
  }
  ShowConverted(values.style, values.tile);
  return Installation::kInstalled;
}

Installation CWallpaperInstaller::DrawOnMonitors(CDesktopCanvas& canvas, const std::vector<std::size_t>& order,
                                                 const std::vector<std::size_t>& places, const std::string& picture,
                                                 const DisplayRow& row, std::int32_t brightness,
                                                 std::vector<bool>* drawn) {
  // A monitor of the size of one drawn before gets that one's pixels.
  const auto copiedFromEarlier = [&](std::size_t i) {
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if ((*drawn)[places[earlier]] && CopyMonitor(canvas, order[places[earlier]], order[places[i]])) return true;
    }
    return false;
  };
  if (CWallpaperConverter::IsBitmapFile(picture)) {
    for (std::size_t i = 0; i < places.size(); ++i) {
      SourceBitmap source;
      (*drawn)[places[i]] = copiedFromEarlier(i) || (OpenSourceBitmap(m_system, picture, &source) &&
                                       m_converter.DrawCanvasMonitor(canvas, order[places[i]], source, row, brightness));
    }
    return Installation::kInstalled;
  }
  const PluginDecode decoded = m_converter.DecodeWithPlugin(picture, m_strPluginFolder, [&](SourceBitmap& source) {
    // Drawing takes its source (it reads the pixels and may double them in place): each monitor
    // but the last is drawn from a copy of the decoded picture's source, the blocks themselves
    // shared.
    bool any = false;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (copiedFromEarlier(i)) {
        (*drawn)[places[i]] = true;
        continue;
      }
      SourceBitmap copy;
      if (i + 1 < places.size()) {
        std::memcpy(copy.fileHeader, source.fileHeader, sizeof copy.fileHeader);
        copy.memory = source.memory;
        copy.bitmap.info = source.bitmap.info;
        copy.layout = source.layout;
        copy.pixelBytes = source.pixelBytes;
        copy.imageBytes = source.imageBytes;
      }
      SourceBitmap& drawnFrom = i + 1 < places.size() ? copy : source;
      const bool one = m_converter.DrawCanvasMonitor(canvas, order[places[i]], drawnFrom, row, brightness);
      (*drawn)[places[i]] = one;
      any = any || one;
    }
    return any;
  });
  if (decoded == PluginDecode::kNotDecoded && m_decoder.LastOutcome() == IsolatedDecode::kAbandoned) {
    return Installation::kAbandoned;
  }
  return decoded == PluginDecode::kWritten ? Installation::kInstalled : Installation::kFailed;
}

void CWallpaperInstaller::ShowRendered(const DisplayRow& row, bool canvas, const CanvasDesktopValues& values) {
  if (canvas) {
    ShowConverted(values.style, values.tile);
  } else {
    ShowConverted(row.style, row.tile);
  }
}

void CWallpaperInstaller::ShowConverted(int styleValue, int tileValue) {
  const std::string style = std::to_string(styleValue);
  const std::string tile = std::to_string(tileValue);
  const std::string path = m_converter.GetTempPath();
  SetDesktopValues(&tile, &style, path);
  ShowOnDesktop(path);
}

void CWallpaperInstaller::Clear() {
  SetDesktopValues(nullptr, nullptr, std::string());
  ShowOnDesktop(std::string());
}

}  // namespace zel
