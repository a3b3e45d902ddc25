#include "setup/thumbnail_settings.h"

#include "setup/settings_form.h"
#include "shared/settings.h"

namespace zel {

ThumbnailSettings ThumbnailSettingsFromControls(ISystem& system, const SettingsControls& controls) {
  // Taken through a scratch record, so the folder is completed exactly as storing completes it.
  CZelData record(system);
  StoreControlsInRecord(system, controls, &record);
  ThumbnailSettings settings;
  settings.pluginFolder = record.GetPluginFolder();
  settings.brightness = record.m_nBrightness;
  settings.position = record.GetPosition();
  return settings;
}

}  // namespace zel
