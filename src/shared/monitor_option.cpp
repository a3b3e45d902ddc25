/*
 * Keeps the option as one bit of the reserved value and decides from it, the mode and the monitor
 * count whether pictures differ per monitor.
 */
#include "shared/monitor_option.h"

#include "shared/settings.h"

namespace zel {

bool PicturePerMonitor(std::int32_t reserved) { return (reserved & kPicturePerMonitorBit) != 0; }

bool PicturePerMonitor(const CZelData& settings) { return PicturePerMonitor(settings.m_nReserved); }

bool PerMonitorLoop(const CZelData& settings) {
  return ChangerMode(settings.m_nMode) == kLoop && PicturePerMonitor(settings);
}

bool PicturesPerMonitor(const CZelData& settings, std::size_t monitors) {
  return PerMonitorLoop(settings) && monitors >= 2;
}

std::int32_t WithPicturePerMonitor(std::int32_t reserved, bool on) {
  // In unsigned arithmetic: the value is any 32-bit pattern a file held, its sign bit included.
  const std::uint32_t bits = static_cast<std::uint32_t>(reserved);
  const std::uint32_t bit = static_cast<std::uint32_t>(kPicturePerMonitorBit);
  // Turning the option on makes 6 into 7, and turning it off makes 7 into 6.
  return static_cast<std::int32_t>(on ? (bits | bit) : (bits & ~bit));
}

void SetPicturePerMonitor(CZelData& settings, bool on) {
  settings.m_nReserved = WithPicturePerMonitor(settings.m_nReserved, on);
}

void ResetBasicSettingsKeepingOption(CZelData& settings) {
  // Read before the defaults go in and written back after them, so the option survives whatever
  // they do to the reserved value.
  const bool on = PicturePerMonitor(settings);
  settings.SetBasicDefaults();
  SetPicturePerMonitor(settings, on);
}

}  // namespace zel
