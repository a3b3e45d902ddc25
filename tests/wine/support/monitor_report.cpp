// Reports what the changer's monitor code sees, for the multi-monitor shell test: the monitors as
// EnumerateMonitors lists them, the system's own metrics of the virtual screen, the loop's
// order, the canvas laid out over them, the real Windows version with the canvas installation it
// decides, and the DPI settings in a program's manifest.
//   monitor_report.exe OUTPUT_FILE [PROGRAM]
// Output goes to a file: Wine's helper processes inherit a standard output and keep a pipe open.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture/canvas_installation.h"
#include "picture/desktop_canvas.h"
#include "schedule/monitor_loop.h"
#include "win/display_monitors.h"
#include "win/real_windows_version.h"

namespace {

// The DPI settings of a program's manifest (RT_MANIFEST 1, read as data): the texts of its
// dpiAware and dpiAwareness elements, "-" for one that is missing.
void PrintManifestDpi(std::FILE* out, const char* program) {
  const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  std::string text;
  if (module != nullptr) {
    if (const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
      if (const HGLOBAL loaded = LoadResource(module, found)) {
        text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
      }
    }
    FreeLibrary(module);
  }
  const auto element = [&](const std::string& name) {
    const std::size_t open = text.find("<" + name + " ");
    if (open == std::string::npos) return std::string("-");
    const std::size_t start = text.find('>', open);
    const std::size_t end = text.find("</" + name + ">", open);
    if (start == std::string::npos || end == std::string::npos || end < start) return std::string("-");
    return text.substr(start + 1, end - start - 1);
  };
  std::fprintf(out, "manifest dpiAware=%s dpiAwareness=%s\n", element("dpiAware").c_str(), element("dpiAwareness").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 3;
  const std::vector<zel::MonitorRect> monitors = zel::win::EnumerateMonitors();
  std::fprintf(out, "count %u\n", static_cast<unsigned>(monitors.size()));
  std::fprintf(out, "metrics %d %d %d %d %d\n", GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_XVIRTUALSCREEN),
               GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  for (const zel::MonitorRect& m : monitors) {
    std::fprintf(out, "monitor %d %d %d %d%s\n", m.left, m.top, m.right, m.bottom, m.primary ? " primary" : "");
  }
  std::fprintf(out, "order");
  for (const std::size_t i : zel::LoopOrder(monitors)) std::fprintf(out, " %u", static_cast<unsigned>(i));
  std::fprintf(out, "\n");
  zel::CDesktopCanvas canvas;
  if (canvas.Layout(monitors)) {
    std::fprintf(out, "canvas %u %u %d %d\n", canvas.Width(), canvas.Height(), canvas.Left(), canvas.Top());
    for (std::size_t i = 0; i < canvas.MonitorCount(); ++i) {
      const zel::CanvasRect& r = canvas.MonitorOnCanvas(i);
      std::fprintf(out, "oncanvas %u %u %u %u %u\n", static_cast<unsigned>(i), r.left, r.top, r.width, r.height);
    }
  } else {
    std::fprintf(out, "canvas none\n");
  }
  const zel::WindowsVersion version = zel::win::RealWindowsVersion();
  std::fprintf(out, "version %u %u\n", version.major, version.minor);
  const zel::CanvasInstall install = zel::CanvasInstallFor(version);
  const zel::CanvasDesktopValues values = zel::DesktopValuesFor(install);
  std::fprintf(out, "install %s %d %d %s\n", install == zel::CanvasInstall::kSpan ? "span" : "tile", values.style, values.tile,
               values.rolled ? "rolled" : "unrolled");
  if (argc > 2) PrintManifestDpi(out, argv[2]);
  return std::fclose(out) == 0 ? 0 : 4;
}
