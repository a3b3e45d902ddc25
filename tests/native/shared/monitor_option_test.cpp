// The per-monitor loop option in bit 0 of the reserved value: set and cleared without touching
// the other bits, kept through the settings file and through a reset of the basic settings.
#include "shared/monitor_option.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "shared/settings.h"
#include "support/fake_system.h"

namespace zel {
namespace {

TEST(MonitorOption, TheBitIsSetAndClearedAloneWhateverTheOtherBitsHold) {
  const std::int32_t values[] = {0, 1, 2, 3, 0x7FFFFFFE, 0x7FFFFFFF, -1, -2, INT32_MIN, INT32_MIN + 1, 0x12345678};
  for (const std::int32_t v : values) {
    EXPECT_EQ(PerMonitorOptionSet(v), (v & 1) != 0) << v;
    const std::int32_t on = WithPerMonitorOption(v, true);
    const std::int32_t off = WithPerMonitorOption(v, false);
    EXPECT_TRUE(PerMonitorOptionSet(on)) << v;
    EXPECT_FALSE(PerMonitorOptionSet(off)) << v;
    EXPECT_EQ(static_cast<std::uint32_t>(on) & ~1u, static_cast<std::uint32_t>(v) & ~1u) << v;
    EXPECT_EQ(static_cast<std::uint32_t>(off) & ~1u, static_cast<std::uint32_t>(v) & ~1u) << v;
  }
}

TEST(MonitorOption, SurvivesTheSettingsFileAndAResetOfTheBasicSettings) {
  testing::CFakeSystem system;
  CZelData settings(system);
  settings.m_nReserved = static_cast<std::int32_t>(0x80000104u);  // bits a later program might use
  SetPerMonitorOption(settings, true);
  ASSERT_EQ(settings.SaveSettings().outcome, SaveOutcome::kSaved);

  CZelData loaded(system);
  ASSERT_TRUE(loaded.LoadSettings());
  EXPECT_TRUE(PerMonitorOptionSet(loaded));
  EXPECT_EQ(static_cast<std::uint32_t>(loaded.m_nReserved), 0x80000105u);

  loaded.m_nPosition = 11;
  loaded.m_nBrightness = 60;
  ResetBasicSettingsKeepingOption(loaded);
  EXPECT_EQ(loaded.m_nPosition, 2);
  EXPECT_EQ(loaded.m_nBrightness, 100);
  EXPECT_TRUE(PerMonitorOptionSet(loaded));
  SetPerMonitorOption(loaded, false);
  ResetBasicSettingsKeepingOption(loaded);
  EXPECT_FALSE(PerMonitorOptionSet(loaded));
}

}  // namespace
}  // namespace zel
