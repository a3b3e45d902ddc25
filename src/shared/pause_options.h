// The two options that keep the changer from changing while the machine should be spared: bit 1
// (the value 2) of the settings record's reserved value, "no change on battery power", and bit 2
// (the value 4), "no change while a full-screen program runs". Both clear is the behaviour of
// before, so every existing file means what it meant. They are options of the basic group: its
// reset clears them (CZelData::SetBasicDefaults clears the reserved value; the loop's per-monitor
// option in bit 0 is kept by ResetBasicSettingsKeepingOption). Window-free.
#pragma once

#include <cstdint>

namespace zel {

class CZelData;

constexpr std::int32_t kNoChangeOnBatteryBit = 2;
constexpr std::int32_t kNoChangeInFullScreenBit = 4;

struct PauseOptions {
  bool onBattery = false;   // no change while the machine runs on its battery
  bool fullScreen = false;  // no change while a full-screen program runs
};

// The options as the reserved value holds them.
PauseOptions PauseOptionsOf(std::int32_t reserved);
PauseOptions PauseOptionsOf(const CZelData& settings);

// The reserved value with the two options' bits as given and every other bit as it was.
std::int32_t WithPauseOptions(std::int32_t reserved, PauseOptions options);
void SetPauseOptions(CZelData& settings, PauseOptions options);

}  // namespace zel
