/*
 * Unpacks two pause options from bits of the settings' reserved value and packs them back, leaving
 * its other bits alone.
 */
#include "shared/pause_options.h"

#include "shared/settings.h"

namespace zel {

PauseOptions PauseOptionsOf(std::int32_t reserved) {
  PauseOptions options;
  options.onBattery = (reserved & kNoChangeOnBatteryBit) != 0;
  options.fullScreen = (reserved & kNoChangeInFullScreenBit) != 0;
  return options;
}

PauseOptions PauseOptionsOf(const CZelData& settings) { return PauseOptionsOf(settings.m_nReserved); }

std::int32_t WithPauseOptions(std::int32_t reserved, PauseOptions options) {
  // In unsigned arithmetic: the value is any 32-bit pattern a file held, its sign bit included.
  std::uint32_t bits = static_cast<std::uint32_t>(reserved);
  // Captures bits by reference, so the second call builds on the first one's result. An option
  // that is off clears its bit instead of skipping it, so an earlier setting does not linger.
  const auto put = [&bits](std::int32_t bit, bool on) {
    const std::uint32_t mask = static_cast<std::uint32_t>(bit);
    bits = on ? (bits | mask) : (bits & ~mask);
  };
  put(kNoChangeOnBatteryBit, options.onBattery);
  put(kNoChangeInFullScreenBit, options.fullScreen);
  return static_cast<std::int32_t>(bits);
}

void SetPauseOptions(CZelData& settings, PauseOptions options) {
  settings.m_nReserved = WithPauseOptions(settings.m_nReserved, options);
}

}  // namespace zel
