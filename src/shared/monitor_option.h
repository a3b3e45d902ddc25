// The loop's "a different picture on each monitor" option, kept in bit 0 (the value 1) of the
// settings record's reserved value. The programs of before carry the reserved value unchanged and
// ignore it, so the option and every other bit of the value survive them. The option belongs to
// the loop: resetting the basic settings leaves it alone. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class CZelData;

constexpr std::int32_t kPerMonitorOptionBit = 1;

// Whether the stored option is set: the reserved value has the option's bit, whatever the mode.
bool PerMonitorOptionSet(std::int32_t reserved);
bool PerMonitorOptionSet(const CZelData& settings);

// Whether the loop shows one picture per monitor under these settings: the loop mode (by the
// changer's reading of the mode) with the option set, however many monitors there are.
bool LoopShowsPicturePerMonitor(const CZelData& settings);
// Whether the loop shows a different picture on each of `monitors` monitors: it shows one picture
// per monitor under these settings and there are two monitors or more.
bool LoopShowsPicturePerMonitorOn(const CZelData& settings, std::size_t monitors);

// The reserved value with the option's bit set or cleared and every other bit as it was.
std::int32_t WithPerMonitorOption(std::int32_t reserved, bool on);
void SetPerMonitorOption(CZelData& settings, bool on);

// The basic settings back to their defaults (CZelData::SetBasicDefaults), the option kept.
void ResetBasicSettingsKeepingOption(CZelData& settings);

}  // namespace zel
