/*
 * Scales a desktop of several monitors into a small picture area. A first pass finds the box
 * around all monitors, from which one factor and the centring offsets follow; a second pass maps
 * each monitor's edges in LoopOrder. Each tile keeps its monitor's index in the input, since the
 * order may differ.
 */
#include "setup/monitor_tiles.h"

#include <algorithm>
#include <cstdint>

#include "schedule/monitor_loop.h"

namespace zel {

std::vector<MonitorTile> LayoutMonitorTiles(const std::vector<MonitorRect>& monitors, ThumbnailSize area) {
  std::vector<MonitorTile> tiles;
  if (monitors.empty()) return tiles;
  std::int64_t left = monitors.front().left, top = monitors.front().top;
  std::int64_t right = monitors.front().right, bottom = monitors.front().bottom;
  for (const MonitorRect& m : monitors) {
    left = std::min<std::int64_t>(left, m.left);
    top = std::min<std::int64_t>(top, m.top);
    right = std::max<std::int64_t>(right, m.right);
    bottom = std::max<std::int64_t>(bottom, m.bottom);
  }
  const std::int64_t width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) return tiles;
  const std::int64_t areaWidth = std::max(area.width, 1), areaHeight = std::max(area.height, 1);

  // One factor for both directions, num / den: the largest with which the desktop fits.
  std::int64_t num = areaWidth, den = width;
  // Cross-multiplied, so the two ratios compare without rounding: two 1920 by 1080 monitors side
  // by side in a 400 by 300 area give 432000 against 1152000, so the width decides and the factor
  // is 400 / 3840.
  if (areaWidth * height > areaHeight * width) num = areaHeight, den = height;
  const auto scaled = [&](std::int64_t length) { return (length * num + den / 2) / den; };
  const std::int64_t offsetX = (areaWidth - scaled(width)) / 2, offsetY = (areaHeight - scaled(height)) / 2;
  // Edges are mapped, not sizes, so monitors that touch on the desktop touch in the preview.
  const auto x = [&](std::int64_t edge) { return offsetX + scaled(edge - left); };
  const auto y = [&](std::int64_t edge) { return offsetY + scaled(edge - top); };

  for (const std::size_t index : LoopOrder(monitors)) {
    const MonitorRect& m = monitors[index];
    MonitorTile tile;
    tile.monitor = index;
    tile.rect.x = static_cast<int>(x(m.left));
    tile.rect.y = static_cast<int>(y(m.top));
    // At a small scale both edges can round to one column; the floor of 1 keeps such a tile
    // visible.
    tile.rect.width = static_cast<int>(std::max<std::int64_t>(x(m.right) - x(m.left), 1));
    tile.rect.height = static_cast<int>(std::max<std::int64_t>(y(m.bottom) - y(m.top), 1));
    tiles.push_back(tile);
  }
  return tiles;
}

}  // namespace zel
