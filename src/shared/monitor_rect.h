// A monitor of the desktop as the system lays it out: its rectangle on the virtual screen, whose
// origin (0, 0) is the primary monitor's top left corner, so a monitor left of or above the
// primary has negative coordinates. Window-free; the changer fills it from the system's monitor
// list, the canvas and the loop's per-monitor pick read it.
#pragma once

#include <cstdint>

namespace zel {

struct MonitorRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;   // one past the last column
  std::int32_t bottom = 0;  // one past the last row
  bool primary = false;

  std::int64_t Width() const { return static_cast<std::int64_t>(right) - left; }
  std::int64_t Height() const { return static_cast<std::int64_t>(bottom) - top; }

  // Equal monitors: a list that compares equal to the one installed for needs no new canvas.
  friend bool operator==(const MonitorRect& a, const MonitorRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.primary == b.primary;
  }
  friend bool operator!=(const MonitorRect& a, const MonitorRect& b) { return !(a == b); }
};

}  // namespace zel
