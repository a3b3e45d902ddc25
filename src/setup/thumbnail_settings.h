// What the editor's thumbnails take from the settings: the plug-in folder, the brightness and the
// display position, as the main settings dialog's controls stand (saved or not). Window-free.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

class CZelData;
class ISystem;
struct SettingsControls;

struct ThumbnailSettings {
  std::string pluginFolder;  // a full path ending with "\"
  std::int32_t brightness = 100;
  std::int32_t position = 2;
};

// The values the record would take from the controls when stored over loaded, the record the
// dialog shows: a display position the two lists cannot show stays as loaded.
ThumbnailSettings ThumbnailSettingsFromControls(ISystem& system, const SettingsControls& controls,
                                                const CZelData& loaded);

}  // namespace zel
