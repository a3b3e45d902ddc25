// With two JPEG photos A and B (Windows paths; tools/bench-changer.sh makes them with ImageMagick),
// a change with a picture on each monitor, filled (position 9) onto a canvas of two 1024 x 768
// monitors side by side, through the changer's own installer (CWallpaperInstaller, the bundled
// zel_wic.spi in the decoder process) in this process, as the monitors it is given: the time of
// a change of A and B on the two monitors and of A on both, against a change of A on one monitor,
// in the same run (goals: at most 1.6x and 1.1x). Beside each, the same canvas drawn as the
// changer drew it before: every monitor's picture decoded in a decoder process of its own.
//
// The time is the wall-clock time of the whole installation: the decodes, the copies out of the
// decoder process, the rendering, the canvas written, the desktop values and the process's end,
// which the installer waits for. The medians of kRounds changes of each kind, taken in turn.
#include "win/windows_api.h"

#include <cstdio>
#include <string>
#include <vector>

#include "changer/wallpaper_installer.h"
#include "picture/bitmap_file.h"
#include "picture/desktop_canvas.h"
#include "picture/display_position.h"
#include "picture/isolated_plugin_decoder.h"
#include "picture/wallpaper_converter.h"
#include "support/changer_bench.h"
#include "win/win32_system.h"

namespace zel::bench {
namespace {

constexpr int kRounds = 7;
constexpr std::int32_t kFill = 9;

// The canvas as the changer drew it before: a decoder process for each monitor's picture.
bool DrawAsBefore(ISystem& system, const std::string& plugins, const std::string& target,
                  const std::vector<std::string>& pictures, const std::vector<MonitorRect>& monitors) {
  CIsolatedPluginDecoder decoder(system, CIsolatedPluginDecoder::DecoderProgramPath(), DecoderWait{});
  CWallpaperConverter converter(system, decoder);
  converter.SetTempPath(target);
  const DisplayRow row = DisplayRowFor(kFill);
  const CanvasScreens desktop{monitors, 0, false};
  CDesktopCanvas canvas;
  if (!converter.BeginCanvas(canvas, desktop)) return false;
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    if (converter.DecodeWithPlugin(pictures[k], plugins, [&](SourceBitmap& source) {
          return converter.DrawCanvasMonitor(canvas, k, source, row, 100);
        }) != PluginDecode::kWritten) {
      return false;
    }
  }
  return converter.FinishCanvas(canvas, row, 100, desktop);
}

}  // namespace

bool MeasureMonitorChanges(const std::string& a, const std::string& b) {
  std::printf("A change with a picture on each of two 1024 x 768 monitors (two JPEG photos, filled), through the\n"
              "changer's installer in the bench's process; wall time, median of %d of each kind, in turn\n",
              kRounds);
  CScratchFolder scratch;
  scratch.MakeFolder("work");
  win::CWin32System system;
  const std::string plugins = BinFolder() + "plugins\\";
  CWallpaperInstaller installer(system, DecoderWait{});
  installer.SetFolders(scratch / "work\\", plugins);
  const MonitorRect left{0, 0, 1024, 768, true};
  const MonitorRect right{1024, 0, 2048, 768, false};
  struct Kind {
    const char* what;
    std::vector<std::string> pictures;
    std::vector<MonitorRect> monitors;
    std::vector<double> now, before;
    unsigned processes = 0;
  };
  Kind kinds[] = {
      {"A on one monitor", {a}, {left}, {}, {}},
      {"A and B on two monitors", {a, b}, {left, right}, {}, {}},
      {"A on both monitors", {a, a}, {left, right}, {}, {}},
  };
  for (int round = -1; round < kRounds; ++round) {  // the first round untimed
    for (Kind& kind : kinds) {
      const unsigned startedBefore = installer.DecoderProcessesStarted();
      double begun = NowMs();
      if (installer.InstallPerMonitor(kind.pictures, kind.monitors, kFill, 100, std::string()) !=
          Installation::kInstalled) {
        std::printf("  %s: not installed\n", kind.what);
        return false;
      }
      const double now = NowMs() - begun;
      kind.processes = installer.DecoderProcessesStarted() - startedBefore;
      begun = NowMs();
      if (!DrawAsBefore(system, plugins, scratch / "work\\before.bmp", kind.pictures, kind.monitors)) {
        std::printf("  %s: the canvas as before was not drawn\n", kind.what);
        return false;
      }
      const double before = NowMs() - begun;
      if (round >= 0) {
        kind.now.push_back(now);
        kind.before.push_back(before);
      }
    }
  }
  const double one = Median(kinds[0].now), oneBefore = Median(kinds[0].before);
  for (const Kind& kind : kinds) {
    std::printf("  %s: %.0f ms (%u decoder process%s); as before (a process per monitor): %.0f ms\n", kind.what,
                Median(kind.now), kind.processes, kind.processes == 1 ? "" : "es", Median(kind.before));
  }
  const double two = Median(kinds[1].now) / one, same = Median(kinds[2].now) / one;
  std::printf("  A and B on two / A on one = %.2f   goal <= 1.6%s   (as before: %.2f)\n", two, two <= 1.6 ? "" : "   MISSED",
              Median(kinds[1].before) / oneBefore);
  std::printf("  A on both / A on one = %.2f   goal <= 1.1%s   (as before: %.2f)\n", same, same <= 1.1 ? "" : "   MISSED",
              Median(kinds[2].before) / oneBefore);
  return true;
}

}  // namespace zel::bench
