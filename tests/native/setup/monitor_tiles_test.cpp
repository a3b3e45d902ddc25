#include "setup/monitor_tiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

MonitorRect Monitor(int left, int top, int right, int bottom, bool primary = false) {
  MonitorRect m;
  m.left = left, m.top = top, m.right = right, m.bottom = bottom, m.primary = primary;
  return m;
}

struct Tile {
  std::size_t monitor;
  int x, y, width, height;
};

TEST(MonitorTiles, TheDesktopScaledByOneFactorCentredInTheAreaInTheLoopsOrder) {
  const struct Case {
    const char* name;
    std::vector<MonitorRect> monitors;
    ThumbnailSize area;
    std::vector<Tile> want;
  } cases[] = {
      // 2304x768 into 160x90: the width decides (160/2304), 53 rows high, centred vertically; the
      // shared edge at x 1280 is one column, 89, for both monitors.
      {"side by side, different sizes", {Monitor(0, 0, 1280, 720, true), Monitor(1280, 0, 2304, 768)}, {160, 90},
       {{0, 0, 18, 89, 50}, {1, 89, 18, 71, 53}}},
      // The primary on the right: the monitor on the left (negative coordinates) is monitor 1.
      {"primary on the right", {Monitor(0, 0, 1280, 720, true), Monitor(-1024, 0, 0, 768)}, {160, 90},
       {{1, 0, 18, 71, 53}, {0, 71, 18, 89, 50}}},
      // 1920x2160 into 160x90: the height decides, centred horizontally.
      {"one above the other", {Monitor(0, 1080, 1920, 2160), Monitor(0, 0, 1920, 1080, true)}, {160, 90},
       {{1, 40, 0, 80, 45}, {0, 40, 45, 80, 45}}},
      // A monitor lower than its neighbour keeps its offset; the empty corner stays empty.
      {"offset vertically", {Monitor(0, 0, 1000, 1000, true), Monitor(1000, 500, 2000, 1000)}, {100, 100},
       {{0, 0, 25, 50, 50}, {1, 50, 50, 50, 25}}},
      // A monitor too small to show still gets a tile of 1 by 1.
      {"a sliver beside a large monitor", {Monitor(0, 0, 10000, 10000, true), Monitor(10000, 0, 10001, 1)}, {100, 100},
       {{0, 0, 0, 100, 100}, {1, 100, 0, 1, 1}}},
      {"an empty area counts as 1 by 1", {Monitor(0, 0, 1920, 1080, true)}, {0, -5}, {{0, 0, 0, 1, 1}}},
      {"no monitors", {}, {160, 90}, {}},
      {"monitors covering nothing", {Monitor(5, 5, 5, 5, true)}, {160, 90}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MonitorTile> tiles = LayoutMonitorTiles(c.monitors, c.area);
    ASSERT_EQ(tiles.size(), c.want.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      SCOPED_TRACE("tile " + std::to_string(i));
      EXPECT_EQ(tiles[i].monitor, c.want[i].monitor);
      EXPECT_EQ(tiles[i].rect, (ThumbnailRect{c.want[i].x, c.want[i].y, c.want[i].width, c.want[i].height}))
          << tiles[i].rect.x << "," << tiles[i].rect.y << " " << tiles[i].rect.width << "x" << tiles[i].rect.height;
    }
  }
}

}  // namespace
}  // namespace zel
