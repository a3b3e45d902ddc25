// Where the schedule preview draws each monitor of a desktop of several: the whole desktop, every
// monitor in its place, scaled down by one factor to fit the preview's picture area and centred in
// it. Window-free, so the rule is built and tested natively as well.
#pragma once

#include <vector>

#include "setup/thumbnail_layout.h"
#include "shared/monitor_rect.h"

namespace zel {

// One monitor's place in the picture area.
struct MonitorTile {
  std::size_t monitor = 0;  // its index in the list given
  ThumbnailRect rect;       // in the area
};

// The monitors' places, in the loop's order (LoopOrder: monitor 1 first). Neighbouring monitors
// stay neighbours: a shared edge maps to one column or row. A tile is never smaller than 1 by 1;
// an area below 1 counts as 1. Empty when there are no monitors or they cover nothing.
std::vector<MonitorTile> LayoutMonitorTiles(const std::vector<MonitorRect>& monitors, ThumbnailSize area);

}  // namespace zel
