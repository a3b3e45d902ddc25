/*
 * Picks span or tiling from the Windows version, then the desktop values that match the pick.
 */
#include "picture/canvas_installation.h"

namespace zel {

CanvasInstall CanvasInstallFor(const WindowsVersion& version) {
  // The minor number counts only under major 6: 6.1 tiles, 10.0 spans.
  const bool eightOrLater = version.major > 6 || (version.major == 6 && version.minor >= 2);
  return eightOrLater ? CanvasInstall::kSpan : CanvasInstall::kRolledTile;
}

CanvasDesktopValues DesktopValuesFor(CanvasInstall install) {
  if (install == CanvasInstall::kSpan) return {22, 0, false};
  return {0, 1, true};
}

}  // namespace zel
