// The two pause options in bits 1 and 2 of the reserved value: read and written without touching
// the other bits (the per-monitor option in bit 0 among them), kept through the settings file,
// and cleared by a reset of the basic settings, which keeps bit 0.
#include "shared/pause_options.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "shared/monitor_option.h"
#include "shared/settings.h"
#include "support/fake_system.h"

namespace zel {
namespace {

TEST(PauseOptions, EachBitIsReadAndWrittenAloneWhateverTheOtherBitsHold) {
  const std::int32_t values[] = {0, 1, 2, 4, 6, 7, 0x7FFFFFF9, -1, INT32_MIN, INT32_MIN + 5, 0x12345678};
  constexpr std::uint32_t kBoth = 6;
  for (const std::int32_t v : values) {
    const PauseOptions read = PauseOptionsOf(v);
    EXPECT_EQ(read.onBattery, (v & 2) != 0) << v;
    EXPECT_EQ(read.fullScreen, (v & 4) != 0) << v;
    for (const bool battery : {false, true}) {
      for (const bool fullScreen : {false, true}) {
        const std::int32_t written = WithPauseOptions(v, {battery, fullScreen});
        const PauseOptions back = PauseOptionsOf(written);
        EXPECT_EQ(back.onBattery, battery) << v;
        EXPECT_EQ(back.fullScreen, fullScreen) << v;
        EXPECT_EQ(static_cast<std::uint32_t>(written) & ~kBoth, static_cast<std::uint32_t>(v) & ~kBoth) << v;
        EXPECT_EQ(PerMonitorOptionSet(written), PerMonitorOptionSet(v)) << v;
      }
    }
  }
}

TEST(PauseOptions, SurviveTheSettingsFileAndAreClearedByTheBasicResetWhichKeepsBitZero) {
  testing::CFakeSystem system;
  CZelData settings(system);
  settings.m_nReserved = static_cast<std::int32_t>(0x80000101u);  // bit 0 and bits a later program might use
  SetPauseOptions(settings, {true, true});
  ASSERT_EQ(settings.SaveSettings().outcome, SaveOutcome::kSaved);

  CZelData loaded(system);
  ASSERT_TRUE(loaded.LoadSettings());
  EXPECT_EQ(static_cast<std::uint32_t>(loaded.m_nReserved), 0x80000107u);
  ResetBasicSettingsKeepingOption(loaded);
  EXPECT_EQ(loaded.m_nReserved, 1);
  EXPECT_FALSE(PauseOptionsOf(loaded).onBattery);
  EXPECT_FALSE(PauseOptionsOf(loaded).fullScreen);
}

}  // namespace
}  // namespace zel
