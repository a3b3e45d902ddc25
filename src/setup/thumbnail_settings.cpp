#include "setup/thumbnail_settings.h"

#include "setup/settings_form.h"
#include "shared/settings.h"

namespace zel {

ThumbnailSettings ThumbnailSettingsFromControls(ISystem& system, const SettingsControls& controls,
                                                const CZelData& loaded) {
  // Taken through a copy of the record, so the folder and the position are completed exactly as
  // storing completes them.
  CZelData record = loaded;
  StoreControlsInRecord(system, controls, &record);
  ThumbnailSettings settings;
  settings.pluginFolder = record.GetPluginFolder();
  settings.brightness = record.m_nBrightness;
  settings.position = record.m_nPosition;
  return settings;
}

}  // namespace zel
