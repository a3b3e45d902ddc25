// The desktop values for a canvas of several monitors by the real Windows version: span from
// Windows 8 on, the rolled tile on Windows 7 and where the version is not known.
#include "picture/canvas_installation.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(CanvasInstallation, SpanFromWindows8OnTheRolledTileBelow) {
  const struct {
    WindowsVersion version;
    CanvasInstall install;
  } cases[] = {
      {{6, 1, 7601}, CanvasInstall::kRolledTile},  // Windows 7 SP1
      {{6, 0, 6002}, CanvasInstall::kRolledTile},  // Vista
      {{5, 1, 2600}, CanvasInstall::kRolledTile},
      {{0, 0, 0}, CanvasInstall::kRolledTile},     // not known
      {{6, 2, 9200}, CanvasInstall::kSpan},        // Windows 8
      {{6, 3, 9600}, CanvasInstall::kSpan},        // Windows 8.1
      {{10, 0, 19045}, CanvasInstall::kSpan},      // Windows 10
      {{10, 0, 22631}, CanvasInstall::kSpan},      // Windows 11
      {{11, 0, 0}, CanvasInstall::kSpan},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CanvasInstallFor(c.version), c.install) << c.version.major << "." << c.version.minor;
  }
  const CanvasDesktopValues span = DesktopValuesFor(CanvasInstall::kSpan);
  EXPECT_EQ(span.style, 22);
  EXPECT_EQ(span.tile, 0);
  EXPECT_FALSE(span.rolled);
  const CanvasDesktopValues tile = DesktopValuesFor(CanvasInstall::kRolledTile);
  EXPECT_EQ(tile.style, 0);
  EXPECT_EQ(tile.tile, 1);
  EXPECT_TRUE(tile.rolled);
}

}  // namespace
}  // namespace zel
