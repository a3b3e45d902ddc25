// The desktop's monitors as the system lists them (EnumDisplayMonitors, GetMonitorInfo): each
// one's rectangle on the virtual screen and whether it is the primary. In device pixels for a
// program that is per-monitor DPI aware (the programs' manifest asks for it).
#pragma once

#include <vector>

#include "shared/monitor_rect.h"

namespace zel::win {

// The monitors in the system's order; empty when the system lists none.
std::vector<MonitorRect> EnumerateMonitors();

}  // namespace zel::win
