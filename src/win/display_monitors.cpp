#include "win/display_monitors.h"

#include <windows.h>

namespace zel::win {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<MonitorRect>*>(data);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // A monitor that has gone between the listing and this question is left out.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  MonitorRect rect;
  rect.left = info.rcMonitor.left;
  rect.top = info.rcMonitor.top;
  rect.right = info.rcMonitor.right;
  rect.bottom = info.rcMonitor.bottom;
  rect.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  try {
    monitors->push_back(rect);
  } catch (...) {
    return FALSE;  // nothing thrown crosses the system's call
  }
  return TRUE;
}

}  // namespace

std::vector<MonitorRect> EnumerateMonitors() {
  std::vector<MonitorRect> monitors;
  if (!EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors))) monitors.clear();
  return monitors;
}

}  // namespace zel::win
