// The values the list pages' thumbnails take from the main settings dialog's controls: the plug-in
// folder completed as storing completes it, and the brightness and position as they would be stored.
#include "setup/thumbnail_settings.h"

#include <gtest/gtest.h>

#include "setup/settings_form.h"
#include "shared/settings.h"
#include "support/fake_system.h"

namespace zel {
namespace {

TEST(ThumbnailSettings, TakenFromTheControlsAsTheRecordWouldStoreThem) {
  testing::CFakeSystem system;
  const struct {
    const char* folderText;
    int positionIndex;
    std::int32_t loadedPosition;
    int brightness;
    const char* folder;
    std::int32_t position;
    std::int32_t brightnessStored;
  } cases[] = {
      {"D:\\spi", 1, 2, 40, "D:\\spi\\", 1, 40},              // the separator a folder search needs
      {"plugins\\", 2, 5, 100, "C:\\zel\\plugins\\", 2, 100},  // relative to the current folder
      {"D:\\spi\\", -1, 77, 0x10032, "D:\\spi\\", 77, 50},   // nothing selected keeps what was loaded; a spin's 16 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folderText);
    SettingsControls controls;
    controls.pluginFolder = c.folderText;
    controls.positionIndex = c.positionIndex;
    controls.brightness = c.brightness;
    CZelData loaded(system);
    loaded.m_nPosition = c.loadedPosition;
    const ThumbnailSettings settings = ThumbnailSettingsFromControls(system, controls, loaded);
    EXPECT_EQ(settings.pluginFolder, c.folder);
    EXPECT_EQ(settings.position, c.position);
    EXPECT_EQ(settings.brightness, c.brightnessStored);
  }
}

}  // namespace
}  // namespace zel
