// How the desktop is told to show the canvas of several monitors, decided by the real Windows
// version. Windows 8 and later span one bitmap over the virtual screen ("WallPaperStyle" 22,
// "TileWallPaper" 0): the canvas has exactly the virtual screen's size, so it is neither scaled
// nor shifted. Windows 7 has no span: the canvas is tiled ("TileWallPaper" 1, "WallPaperStyle" 0),
// and since tiles start at the primary monitor's top left, the canvas is rolled by the virtual
// screen's origin first (CDesktopCanvas::RollForTiling). Window-free.
#pragma once

#include "shared/windows_version.h"

namespace zel {

enum class CanvasInstall {
  kSpan,        // Windows 8 and later
  kRolledTile,  // Windows 7, and a version that cannot be told
};

// The two desktop values and whether the canvas is rolled first.
struct CanvasDesktopValues {
  int style;  // "WallPaperStyle"
  int tile;   // "TileWallPaper"
  bool rolled;
};

// Span from Windows 8 (6.2) on; tiling, which every version shows, below it and where the
// version is not known (major 0).
CanvasInstall CanvasInstallFor(const WindowsVersion& version);
CanvasDesktopValues DesktopValuesFor(CanvasInstall install);

}  // namespace zel
