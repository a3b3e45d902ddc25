/*
 * Reads and writes one option bit inside the settings' reserved value. The tests build on each
 * other, from the bare bit to the loop mode to the monitor count, and every write goes through
 * WithPerMonitorOption.
 */
#include "shared/monitor_option.h"

#include "shared/settings.h"

namespace zel {

bool PerMonitorOptionSet(std::int32_t reserved) { return (reserved & kPerMonitorOptionBit) != 0; }

bool PerMonitorOptionSet(const CZelData& settings) { return PerMonitorOptionSet(settings.m_nReserved); }

bool LoopShowsPicturePerMonitor(const CZelData& settings) {
  return ChangerMode(settings.m_nMode) == kLoop && PerMonitorOptionSet(settings);
}

bool LoopShowsPicturePerMonitorOn(const CZelData& settings, std::size_t monitors) {
  return LoopShowsPicturePerMonitor(settings) && monitors >= 2;
}

std::int32_t WithPerMonitorOption(std::int32_t reserved, bool on) {
  // In unsigned arithmetic: the value is any 32-bit pattern a file held, its sign bit included.
  const std::uint32_t bits = static_cast<std::uint32_t>(reserved);
  const std::uint32_t bit = static_cast<std::uint32_t>(kPerMonitorOptionBit);
  // A reserved value of 6 becomes 7 when on, and 7 goes back to 6 when off.
  return static_cast<std::int32_t>(on ? (bits | bit) : (bits & ~bit));
}

void SetPerMonitorOption(CZelData& settings, bool on) {
  settings.m_nReserved = WithPerMonitorOption(settings.m_nReserved, on);
}

// The option is read before the defaults go in and written back afterwards, so it survives
// whatever SetBasicDefaults does to the reserved value.
void ResetBasicSettingsKeepingOption(CZelData& settings) {
  const bool on = PerMonitorOptionSet(settings);
  settings.SetBasicDefaults();
  SetPerMonitorOption(settings, on);
}

}  // namespace zel
